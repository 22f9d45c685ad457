// The record of an xrecord and the item-stream helpers its filing shares
// with its item operations.
//
// The items follow one another in `data` with no gaps and no terminator:
// a 16-bit little-endian group code, then the value in the width its
// value type gives. Texts come in two flavours: wide (a 16-bit count of
// UTF-16 code units and the units; in memory and in files from AC1021 on)
// and narrow (a 16-bit byte count, one byte naming the code page, the
// bytes; in files up to AC1018). Binary chunks are a length byte and the
// bytes, ids the 8-byte handle.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxResult.h"

#include <cstdint>
#include <vector>

class QxResBuf;

class QxDbXrecordImpl : public QxDbObjectImpl {
public:
  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;
  void composeRoundTripData(QxDbObject* object, int format, int version) override;

  // Bits 0-6 merge style, bit 7 references translated.
  std::uint8_t flags = 0x81;
  // The stream holds narrow texts (as read from an older file).
  bool narrowText = false;
  std::vector<std::uint8_t> data;
};

inline constexpr std::uint8_t kQxXrecordTranslateBit = 0x80;
// The last file version whose xrecords hold narrow texts (AC1018).
inline constexpr int kQxXrecordLastNarrowVersion = 25;

// Appends the buffers of a chain to an item stream of the given flavour,
// skipping buffers of group code 5000. Answers 67 when a stored buffer's
// code lies outside 1..4999, else eOk; a buffer that cannot be stored
// throws (the buffers before it stay).
QxResult qxXrecordAppendChain(std::vector<std::uint8_t>& data, bool narrow, const QxResBuf* chain);
// The same items in the other flavour.
std::vector<std::uint8_t> qxXrecordConvertFlavour(const std::vector<std::uint8_t>& data, bool narrow);
