// Date pictures of the DIESEL function EDTIME.
#pragma once

#include <string>

// Formats the Julian date `when` (day number and fraction of the day; 0
// the current local time, negative the empty date) by `picture` into
// `result`. False when the text outgrew the evaluator's limit: it then
// ends with " $(++)".
bool qxDieselFormatDate(double when, const std::u16string& picture, std::u16string& result);
