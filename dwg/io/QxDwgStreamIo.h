// Little-endian integers read from and written to kit byte streams, and
// the bound every count read from a file is checked against.
#pragma once

#include "runtime/core/QxResult.h"

#include <cstdint>

class QxStreamBuf;

std::int16_t qxReadInt16(QxStreamBuf* stream);
std::int32_t qxReadInt32(QxStreamBuf* stream);
std::int64_t qxReadInt64(QxStreamBuf* stream);
void qxWriteInt16(QxStreamBuf* stream, std::int16_t value);
void qxWriteInt32(QxStreamBuf* stream, std::int32_t value);
void qxWriteInt64(QxStreamBuf* stream, std::int64_t value);

// The bytes between the position and the end of the stream.
std::uint64_t qxBytesLeft(QxStreamBuf* stream);
// Throws `code` unless 0 <= count <= the bytes left in the stream.
void qxCheckCountFits(QxStreamBuf* stream, std::int64_t count, QxResult code);
