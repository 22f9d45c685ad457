// DIESEL: a string macro language. Text is copied as it stands and every
// "$(name,arg,...)" inside it is replaced by the function's result.
//
// The input is untrusted (field texts of drawings): besides the language's
// own limits (236 characters of output, of a call and of a function
// result, 9 arguments, 32 nested EVAL runs) the evaluator caps how deep
// evaluations nest and how many calls one evaluation may run, so a
// crafted expression can exhaust neither the stack nor the time.
#pragma once

#include <cstddef>

class QxDbDatabase;
class QxDieselService;
class QxString;

// The longest output an evaluation produces before it gives up with the
// overflow text; error texts may follow it.
inline constexpr int kQxDieselOutputLimit = 236;
inline constexpr const char16_t* kQxDieselOverflowText = u" $(++)";
// Nested evaluations (arguments within arguments, EVAL within EVAL)
// beyond this depth make the call fail.
inline constexpr int kQxDieselMaxDepth = 200;
// Function calls one top-level evaluation may run; past it calls fail.
inline constexpr long kQxDieselMaxCalls = 100000;

// Evaluates `expression` into `output`. Answers 0 when the whole
// expression was evaluated, -1 when it ended inside an open quote (the
// output is complete), otherwise the number of input characters consumed
// when evaluation stopped at an error; the output then ends with the
// error text. Never throws. `service` may be null: the functions that
// need it then fail with an argument error.
int qxDieselEvaluate(const QxString& expression, QxString& output, QxDieselService* service);

// The same against a drawing: system variables, units and properties come
// from `database`.
int qxDieselEvaluate(const QxString& expression, QxString& output, QxDbDatabase* database);
