#pragma once

#include "protocol/printable_text.h"

#include <QByteArrayView>
#include <QString>

#include <string_view>

namespace ordalis {

// printableBytes for Qt's texts: bytes from outside, or a text that came from a file or the
// settings store (as its UTF-8 bytes), shown without effect.
inline QString printableText(QByteArrayView bytes)
{
    return QString::fromStdString(printableBytes(std::string_view(bytes.data(), std::size_t(bytes.size()))));
}

inline QString printableText(const QString& text)
{
    return printableText(QByteArrayView(text.toUtf8()));
}

} // namespace ordalis
