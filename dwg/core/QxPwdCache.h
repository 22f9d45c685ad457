// The passwords that have opened a drawing in this run, kept by the host
// services so that drawings protected by the same password open without
// asking again. Memory only; entries are never removed.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxSmartPtr.h"

class QxString;

// Walks the cache in the order the passwords were added. It refers to the
// live cache, so it also sees passwords added after it was made.
class QxPwdIterator : public QxRxObject {
public:
  virtual bool done() const = 0;
  virtual void next() = 0;
  // Copies the current password into `password`; past the end it is
  // left as it was.
  virtual void get(QxString& password) const = 0;
};

class QxPwdCache : public QxRxObject {
public:
  // An empty cache.
  static QxSmartPtr<QxPwdCache> createObject();

  // Appends a copy; duplicates are kept.
  virtual void add(const QxString& password) = 0;
  // An iterator at the first password.
  virtual QxSmartPtr<QxPwdIterator> newIterator() = 0;
};
