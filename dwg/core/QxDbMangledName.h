// The name a clone takes when its own name is taken in the destination or
// when it is bound from an external reference: "<prefix>$<counter>$<name>".
#pragma once

#include "runtime/text/QxString.h"

QxString qxDbMangledName(const QxString& prefix, int counter, const QxString& name);
