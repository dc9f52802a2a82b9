#pragma once

// A growing UTF-8 text, written by appending: the list's export texts are made in it, a cell or a
// chunk of cells at a time, without a string of their own per cell.

#include <QByteArray>
#include <QStringConverter>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace App {

class Utf8Text {
public:
    Utf8Text() = default;
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
    Utf8Text(Utf8Text&&) = default;
    Utf8Text& operator=(Utf8Text&&) = default;

    const char* data() const { return bytes.get(); }
    char* data() { return bytes.get(); }
    qsizetype size() const { return length; }
    bool empty() const { return length == 0; }
    std::string_view View() const { return {bytes.get(), static_cast<std::size_t>(length)}; }
    void clear() { length = 0; }

    // Room for `more` bytes at the end: write them at the pointer, then Grow by what was written.
    char* Room(qsizetype more)
    {
        if (capacity - length < more)
            Reserve(std::max(length + more, 2 * capacity));
        return bytes.get() + length;
    }
    void Grow(qsizetype written) { length += written; }
    // The end after writing at a pointer Room gave.
    void SetEnd(const char* end) { length = end - bytes.get(); }

    void Append(char c) { *Room(1) = c, ++length; }
    void Append(const char* from, qsizetype count)
    {
        if (count > 0) {
            std::memcpy(Room(count), from, static_cast<std::size_t>(count));
            length += count;
        }
    }
    void Append(std::string_view text) { Append(text.data(), static_cast<qsizetype>(text.size())); }
    // The text in UTF-8, as QString::toUtf8 gives it.
    void Append(QStringView text)
    {
        const qsizetype count = text.size();
        char* out = Room(3 * count);
        const char16_t* in = text.utf16();
        qsizetype i = 0;
        for (; i < count && in[i] < 0x80; ++i)
            out[i] = static_cast<char>(in[i]);
        if (i == count) {
            length += count;
            return;
        }
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        length = encoder.appendToBuffer(out + i, text.sliced(i)) - bytes.get();
    }

    void Reserve(qsizetype least)
    {
        if (least <= capacity)
            return;
        auto larger = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(least));
        if (length > 0)
            std::memcpy(larger.get(), bytes.get(), static_cast<std::size_t>(length));
        bytes = std::move(larger);
        capacity = least;
    }

private:
    std::unique_ptr<char[]> bytes;
    qsizetype capacity = 0;
    qsizetype length = 0;
};

} // namespace App
