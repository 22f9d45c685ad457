// QxDbNameCursor: walks the characters of a name that belongs to a code
// page. Named objects use it to test names against, or reshape them for,
// older file versions: reading characters one by one, searching, cutting
// to a length, keeping a length while adding a suffix, upper-casing and
// the legacy form (upper case, letters, digits, "$", "-", "_" and "|").
#pragma once

#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <memory>

class QxLocaleSwitch;

// Switches the C runtime locale to a code page for the guard's life, under
// the one process-wide locale lock (the locale is one for all threads).
// Code page 0 switches nothing but still holds the lock.
class QxCodePageLocale {
public:
  QxCodePageLocale(int category, unsigned windowsCodePage);
  ~QxCodePageLocale();
  QxCodePageLocale(const QxCodePageLocale&) = delete;
  QxCodePageLocale& operator=(const QxCodePageLocale&) = delete;

  // Whether another locale is in force while the guard lives.
  bool isSwitched() const;

private:
  std::unique_ptr<QxLocaleSwitch> switch_;
};

class QxDbNameCursor {
public:
  // The cursor reads `name` in place: the string must outlive the cursor.
  // A name of more than 65534 characters: eInvalidInput.
  QxDbNameCursor(const QxString& name, QxCodePage codePage);

  // The character last read, reading one when none is held; 0 at the end.
  char16_t current();
  // Reads the next character; 0 at the end.
  char16_t next();
  // Back to the first character, nothing held.
  void rewind();

  QxCodePage codePage() const { return codePage_; }
  const QxString& name() const { return *name_; }

  QxString appended(const QxString& text) const;
  // Index of the first occurrence, -1 when absent.
  int find(char16_t ch) const;
  int findOneOf(const char16_t* set) const;
  QxString left(int count) const;
  QxString right(int count) const;
  QxString replaced(char16_t from, char16_t to) const;
  // The name cut so that it keeps its length with `suffix` at its end; the
  // suffix alone when it is not shorter than the name.
  QxString withSuffix(const QxString& suffix) const;
  // Upper case under the conventions of the code page's locale.
  QxString upperCased() const;
  // Upper case; a leading "*" kept; letters, digits, "$", "-", "_" and "|"
  // that the code page can hold kept; every other character "_".
  QxString toLegacyName();

private:
  char16_t read();

  const QxString* name_;
  const char16_t* start_;
  const char16_t* position_;
  std::int32_t length_;
  QxCodePage codePage_;
  char16_t current_ = 0;
  bool hasCurrent_ = false;
};
