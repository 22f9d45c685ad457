// Layer filter expressions: texts such as
//   NAME=="A*" AND (COLOR=="1" OR COLOR=="7")
// parsed into a disjunction of conjunctions of relations VARIABLE=="pattern",
// and evaluated against layer records. Each relation's pattern is a
// wildcard pattern (qxWildcardMatch) matched against a text the layer
// gives for the variable. AND binds tighter than OR; parentheses group.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

class QxDbDatabase;
class QxDbLayerTableRecord;
class QxLyAndExpr;
class QxLyRelExpr;

class QxLyRelExpr {
public:
  virtual ~QxLyRelExpr();
  // The wildcard pattern and the property name.
  virtual const QxString& getConstant() const = 0;
  virtual const QxString& getVariable() const = 0;
};

class QxLyAndExpr {
public:
  virtual ~QxLyAndExpr();
  // True when every relation is (the empty list is true); owned.
  virtual const QxArray<QxLyRelExpr*>& getRelExprs() const = 0;
};

class QxLyBoolExpr {
public:
  virtual ~QxLyBoolExpr();
  // True when any conjunction is (the empty list is true); owned.
  virtual const QxArray<QxLyAndExpr*>& getAndExprs() const = 0;
};

class QxLyRelExprImpl : public QxLyRelExpr {
public:
  QxLyRelExprImpl(const QxString& constant, const QxString& variable);
  const QxString& getConstant() const override { return constant_; }
  const QxString& getVariable() const override { return variable_; }

  // Whether the layer's value of the variable matches the pattern.
  // Unknown variables are true; the per-viewport ("VP...") ones are true
  // without a database, while TILEMODE is on and without a current
  // viewport. A linetype that does not open makes LINETYPE false.
  bool evaluate(const QxDbLayerTableRecord* layer, QxDbDatabase* database) const;
  // Whether a lineweight (hundredths of a millimetre, or -1, -2, -3)
  // written as millimetres ("0.25", "ByLayer") matches the pattern; some
  // values also match their shorter forms ("0.2" for 0.20, "1" for 1.00).
  bool matchLineWeight(int lineWeight) const;

private:
  QxString constant_;
  QxString variable_;
};

class QxLyAndExprImpl : public QxLyAndExpr {
public:
  QxLyAndExprImpl() = default;
  // Takes over `relations`.
  explicit QxLyAndExprImpl(const QxArray<QxLyRelExpr*>& relations);
  ~QxLyAndExprImpl() override;
  QxLyAndExprImpl(const QxLyAndExprImpl&) = delete;
  QxLyAndExprImpl& operator=(const QxLyAndExprImpl&) = delete;
  const QxArray<QxLyRelExpr*>& getRelExprs() const override { return relations_; }
  // Appends copies of the relations of `other`.
  void appendCopies(const QxLyAndExpr& other);

private:
  QxArray<QxLyRelExpr*> relations_;
};

class QxLyBoolExprImpl : public QxLyBoolExpr {
public:
  // Takes over `conjunctions`.
  explicit QxLyBoolExprImpl(const QxArray<QxLyAndExpr*>& conjunctions);
  ~QxLyBoolExprImpl() override;
  QxLyBoolExprImpl(const QxLyBoolExprImpl&) = delete;
  QxLyBoolExprImpl& operator=(const QxLyBoolExprImpl&) = delete;
  const QxArray<QxLyAndExpr*>& getAndExprs() const override { return conjunctions_; }

  // Whether the layer passes (every conjunction and relation evaluated).
  bool evaluate(const QxDbLayerTableRecord* layer, QxDbDatabase* database) const;

private:
  QxArray<QxLyAndExpr*> conjunctions_;
};

// Parses `text` into conjunctions appended to the empty `conjunctions`
// (the caller owns them): eOk, or eInvalidInput with `conjunctions` left
// empty.
QxResult qxLyParseExpression(const QxString& text, QxArray<QxLyAndExpr*>& conjunctions);

// The older filter format. A comma-separated pattern list as
// prefix"item" clauses joined by " OR " (in parentheses when more than
// one); empty for "" and "*".
QxString qxLyPatternToExpression(const QxString& list, const QxString& prefix);
// The state bits of an old filter as clauses joined by " AND ".
QxString qxLyFlagsToExpression(int flags);

// Whether `text` matches the wildcard `pattern`, ignoring case: commas
// separate alternatives, a leading "~" negates one; "*" any run, "?" any
// character, "#" a digit, "@" a letter, "." a character that is neither,
// "[...]" one of a set ("[~...]" none of it, "a-z" ranges), "`" takes
// the next character literally.
bool qxWildcardMatch(const QxString& text, const QxString& pattern);
