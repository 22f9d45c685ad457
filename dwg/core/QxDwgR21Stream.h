// QxDwgR21Stream: the in-memory DWG bit stream of the UTF-16 generations.
#pragma once

#include "dwg/core/QxDwgStream.h"

// The in-memory bit stream whose strings are UTF-16: a bit short unit
// count, then two bytes per unit, least significant first.
class QxDwgR21Stream : public QxDwgStream {
public:
  QxDwgR21Stream() = default;
  ~QxDwgR21Stream() override;

  QxString readString() override;
  void writeString(const QxString& value) override;
  // As QxDwgStream; an array whose grow length is 4096 then grows by 5
  // percent steps instead.
  void openWriteBuffer(QxBinaryData& bytes) override;
};
