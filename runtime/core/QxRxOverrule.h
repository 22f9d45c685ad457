// Overrules: objects that take over an operation of every object of a
// run-time class (and of its derived classes) without the class knowing.
// Each class descriptor keeps one chain of overrules per overrule kind; a
// process-wide switch says whether chains are consulted at all.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

struct QxRxOverruleNode;

// Number of overrule kinds, one chain of each per class descriptor.
inline constexpr int kQxOverruleKindCount = 10;
// The kind of an overrule whose class derives from none of the base
// overrule classes: it has no chain.
inline constexpr int kQxNoOverruleKind = -1;

class QxRxOverrule : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxOverrule);

public:
  // Whether this overrule wants to handle the operation for `subject`.
  virtual bool isApplicable(const QxRxObject* subject) const = 0;

  // Adds `overrule` to the chain of its kind in `rxClass` and in every
  // registered class derived from it: at the end of each chain when
  // `addAtEnd`, else in front. Returns eInvalidInput for a null argument
  // or an overrule of no kind, eNotInitializedYet when there is no class
  // dictionary, else eOk. Adding one overrule twice lists it twice.
  static QxResult addOverrule(QxRxClass* rxClass, QxRxOverrule* overrule, bool addAtEnd = false);
  // Unlinks the first node of `overrule` from the chain of its kind in
  // `rxClass` and in every registered class derived from it. eInvalidInput
  // for a null argument, eOk when a node went, else eKeyNotFound.
  static QxResult removeOverrule(QxRxClass* rxClass, QxRxOverrule* overrule);
  static void setIsOverruling(bool overrule);
  static bool isOverruling();
  // Empties every chain of every registered class.
  static void removeAllOverrules();

  // The first overrule of chain `kind` of the subject's own class that
  // applies to `subject`, with its continuation stored; null when
  // overruling is off or none applies.
  static QxRxOverrule* findApplicable(const QxRxObject* subject, int kind);
  // The next overrule after this one (from its stored continuation) that
  // applies to `subject`, with its own continuation stored; null when
  // none is left.
  QxRxOverrule* nextApplicable(const QxRxObject* subject) const;

  // Where this overrule's chain continues after it (set by the dispatch
  // immediately before calling it).
  QxRxOverruleNode* nextNode() const { return next_; }

protected:
  QxRxOverrule() = default;

private:
  // The first overrule from `node` on that applies to `subject`, with the
  // node after it stored as its continuation.
  static QxRxOverrule* firstApplicableFrom(const QxRxOverruleNode* node, const QxRxObject* subject);

  QxRxOverruleNode* next_ = nullptr;
};

// The kind (0 to 9) of overrules of class `overruleClass`: found from the
// name of its ancestor derived directly from QxRxOverrule; kQxNoOverruleKind
// when there is none or the name is not a base overrule class.
int qxOverruleKind(const QxRxClass* overruleClass);
