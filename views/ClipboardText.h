#pragma once

// Plain text for the clipboard, held once as its UTF-8 bytes: a paste is served those bytes as
// they are, and a reader asking for a string gets one made from them. A long list's text is half
// the memory of the same text held as a QString, and no second copy is made to serve a paste.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMetaType>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <utility>

class ClipboardText : public QMimeData {
public:
    explicit ClipboardText(QByteArray utf8) : bytes(std::move(utf8)) {}

    static QString Format() { return QStringLiteral("text/plain"); }
    const QByteArray& Bytes() const { return bytes; }

    QStringList formats() const override { return {Format()}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == Format(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != Format())
            return {};
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(bytes);
        return bytes;
    }

private:
    const QByteArray bytes;
};

// Sets the clipboard to `text` (GUI thread); the text is let go of once its bytes are made.
// False for an empty text or off the GUI thread, as nothing is set then.
inline bool SetClipboardText(QString text)
{
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (text.isEmpty() || application == nullptr || QThread::currentThread() != application->thread()
        || QGuiApplication::clipboard() == nullptr)
        return false;
    QByteArray utf8 = text.toUtf8();
    text = QString(); // this holder's share of the string goes before the clipboard holds the bytes
    QGuiApplication::clipboard()->setMimeData(new ClipboardText(std::move(utf8)), QClipboard::Clipboard);
    return true;
}
