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
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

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

// The UTF-8 bytes of `text`, as QString::toUtf8 makes them; a long text is encoded in parts side
// by side, each straight into its place in the one buffer.
inline QByteArray Utf8Of(const QString& text)
{
    constexpr qsizetype partAtLeast = qsizetype(1) << 22;
    const qsizetype n = text.size();
    const int parts = static_cast<int>(std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), n / partAtLeast));
    if (parts <= 1)
        return text.toUtf8();
    const QChar* chars = text.constData();
    std::vector<qsizetype> cut(static_cast<std::size_t>(parts) + 1, n);
    cut[0] = 0;
    for (int k = 1; k < parts; ++k) {
        qsizetype at = n / parts * k;
        if (chars[at - 1].isHighSurrogate())
            ++at; // a surrogate pair stays in one part
        cut[static_cast<std::size_t>(k)] = at;
    }
    const auto part = [&](int k) {
        return QStringView(chars + cut[static_cast<std::size_t>(k)],
                           cut[static_cast<std::size_t>(k) + 1] - cut[static_cast<std::size_t>(k)]);
    };
    const auto inParts = [parts](const auto& work) {
        std::vector<std::thread> helpers;
        for (int k = 1; k < parts; ++k)
            helpers.emplace_back(work, k);
        work(0);
        for (std::thread& helper : helpers)
            helper.join();
    };
    // Each part's length first, so that each is written at its offset.
    std::vector<qsizetype> length(static_cast<std::size_t>(parts), 0);
    std::vector<char> surrogates(static_cast<std::size_t>(parts), 0);
    inParts([&](int k) {
        const QStringView in = part(k);
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const char16_t c = in[i].unicode();
            if (c < 0x80)
                bytes += 1;
            else if (c < 0x800)
                bytes += 2;
            else if (!QChar::isSurrogate(c))
                bytes += 3;
            else {
                surrogates[static_cast<std::size_t>(k)] = 1;
                if (QChar::isHighSurrogate(c) && i + 1 < in.size() && QChar::isLowSurrogate(in[i + 1].unicode())) {
                    bytes += 4;
                    ++i;
                } else {
                    bytes += 1; // a lone surrogate: checked below
                }
            }
        }
        length[static_cast<std::size_t>(k)] = bytes;
    });
    std::vector<qsizetype> offset(static_cast<std::size_t>(parts), 0);
    for (int k = 1; k < parts; ++k)
        offset[static_cast<std::size_t>(k)] = offset[static_cast<std::size_t>(k) - 1] + length[static_cast<std::size_t>(k) - 1];
    QByteArray whole(offset.back() + length.back(), Qt::Uninitialized);
    char* out = whole.data();
    std::vector<char> wrong(static_cast<std::size_t>(parts), 0);
    inParts([&](int k) {
        const QStringView in = part(k);
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        char* at = out + offset[static_cast<std::size_t>(k)];
        if (!surrogates[static_cast<std::size_t>(k)]) {
            // Without surrogates each character's length is certain: written in place.
            if (encoder.appendToBuffer(at, in) - at != length[static_cast<std::size_t>(k)])
                wrong[static_cast<std::size_t>(k)] = 1;
            return;
        }
        // Else made aside as the whole text's conversion makes it, and taken only when it has the
        // counted length (the whole text is converted at once otherwise).
        const QByteArray made = in.toUtf8();
        if (made.size() != length[static_cast<std::size_t>(k)]) {
            wrong[static_cast<std::size_t>(k)] = 1;
            return;
        }
        std::copy(made.begin(), made.end(), at);
    });
    const bool exact = std::none_of(wrong.begin(), wrong.end(), [](char w) { return w != 0; });
    return exact ? whole : text.toUtf8();
}

// Sets the clipboard to `text` (GUI thread); the text is let go of once its bytes are made.
// False for an empty text or off the GUI thread, as nothing is set then.
inline bool SetClipboardText(QString text)
{
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (text.isEmpty() || application == nullptr || QThread::currentThread() != application->thread()
        || QGuiApplication::clipboard() == nullptr)
        return false;
    QByteArray utf8 = Utf8Of(text);
    text = QString(); // this holder's share of the string goes before the clipboard holds the bytes
    QGuiApplication::clipboard()->setMimeData(new ClipboardText(std::move(utf8)), QClipboard::Clipboard);
    return true;
}
