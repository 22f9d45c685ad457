// Text algorithms the wide and the narrow strings share; included only by
// their implementation files. C is char16_t or char; texts are
// zero-terminated unless a length is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxtext {

template <class C>
int textLength(const C* text)
{
  int n = 0;
  if (text)
    while (text[n])
      ++n;
  return n;
}

// Length of a text, reading at most limit characters.
template <class C>
int textLength(const C* text, int limit)
{
  int n = 0;
  if (text)
    while (n < limit && text[n])
      ++n;
  return n;
}

// strchr from start: the first index of ch before the first zero at or
// after start (a zero ch finds that zero), or -1.
template <class C>
int findChar(const C* text, int start, C ch)
{
  for (int i = start;; ++i) {
    if (text[i] == ch)
      return i;
    if (text[i] == 0)
      return -1;
  }
}

// strstr from start: an empty pattern is found at start.
template <class C>
int findText(const C* text, int start, const C* pattern)
{
  if (!pattern || !pattern[0])
    return start;
  for (int i = start; text[i]; ++i) {
    int k = 0;
    while (pattern[k] && text[i + k] == pattern[k])
      ++k;
    if (!pattern[k])
      return i;
  }
  return -1;
}

template <class C>
bool inSet(const C* set, C ch)
{
  for (; *set; ++set)
    if (*set == ch)
      return true;
  return false;
}

template <class C>
int reverseFindChar(const C* text, int from, C ch)
{
  for (int i = from; i >= 0; --i)
    if (text[i] == ch)
      return i;
  return -1;
}

// Length of the leading run of characters that pred accepts.
template <class C, class Pred>
int leadingRun(const C* text, int length, Pred pred)
{
  int n = 0;
  while (n < length && pred(text[n]))
    ++n;
  return n;
}

// Length of the trailing run of characters that pred accepts.
template <class C, class Pred>
int trailingRun(const C* text, int length, Pred pred)
{
  int n = 0;
  while (n < length && pred(text[length - 1 - n]))
    ++n;
  return n;
}

// The part a substring operation takes from a text of a given length:
// whole means a copy of the whole string, otherwise count characters from
// first (count 0: empty).
struct Range {
  int first = 0;
  int count = 0;
  bool whole = false;
};

inline Range leftRange(int length, int count)
{
  if (count < 0)
    count = 0;
  if (count < length)
    return {0, count, false};
  return {0, length, true};
}

inline Range rightRange(int length, int count)
{
  if (count < 0)
    count = 0;
  if (count < length)
    return {length - count, count, false};
  return {0, length, true};
}

inline Range midRange(int length, int first, int count)
{
  const int given = first;
  if (first < 0)
    first = 0;
  if (first > length)
    return {0, 0, false};
  if (count < 0)
    count = 0;
  if (static_cast<int64_t>(first) + count > length)
    count = length - first;
  if (given <= 0 && first + count == length)
    return {0, length, true};
  return {first, count, false};
}

// Start indices of the non-overlapping occurrences of pattern in a text of
// a given length; text behind an embedded zero is searched as well.
template <class C>
std::vector<int> occurrences(const C* text, int length, const C* pattern, int patternLength)
{
  std::vector<int> hits;
  int segment = 0;
  while (segment < length) {
    int at = segment;
    while ((at = findText(text, at, pattern)) >= 0) {
      hits.push_back(at);
      at += patternLength;
    }
    segment += textLength(text + segment) + 1;
  }
  return hits;
}

// Rewrites text (length characters, room for the result and a
// terminator) replacing oldLength characters at each hit by replacement.
// Returns the new length.
template <class C>
int replaceAt(C* text, int length, const std::vector<int>& hits, int oldLength, const C* replacement,
              int newLength)
{
  const int delta = newLength - oldLength;
  const int result = length + delta * static_cast<int>(hits.size());
  std::basic_string<C> source(text, length);
  int out = 0;
  int in = 0;
  for (int hit : hits) {
    for (; in < hit; ++in)
      text[out++] = source[in];
    for (int k = 0; k < newLength; ++k)
      text[out++] = replacement[k];
    in += oldLength;
  }
  for (; in < length; ++in)
    text[out++] = source[in];
  text[result] = 0;
  return result;
}

} // namespace qxtext
