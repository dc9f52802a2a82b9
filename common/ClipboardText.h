#pragma once

// Plain text for the clipboard, held once as its UTF-8 bytes: a paste is served those bytes as
// they are, and a reader asking for a string gets one made from them. A long list's text takes
// half the memory of the same text held as a QString, and no second copy is kept to serve pastes.
#include <QByteArray>
#include <QMetaType>
#include <QMimeData>
#include <QString>
#include <QStringList>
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
