// The brackets of an external-reference resolution as its listeners hear
// them: the resolution, the attaching of the referenced drawing and the
// deep clone of its objects. Each scope announces its start when it is
// made and, when it goes, the end if the owner called complete() or the
// abort otherwise (an early return or an exception), so every start is
// followed by exactly one end or abort. Without an event service nothing
// is announced; a service of another class throws eNotThatKindOfClass
// where a scope starts. Closing never throws: a scope may close while an
// exception unwinds the stack, so a failure of a closing announcement is
// dropped.
#pragma once

class QxDbDatabase;
class QxDbIdMapping;
class QxString;

class QxXrefResolveScope {
public:
  // Announces the start to the editor reactors; a listener's veto
  // announces the abort and throws eVetoed.
  explicit QxXrefResolveScope(QxDbDatabase* database);
  ~QxXrefResolveScope();
  void complete() { pending_ = false; }

  QxXrefResolveScope(const QxXrefResolveScope&) = delete;
  QxXrefResolveScope& operator=(const QxXrefResolveScope&) = delete;

private:
  bool pending_ = true;
  QxDbDatabase* database_;
};

class QxXrefAttachScope {
public:
  // Nothing is announced here: the owner announces the start with
  // announceStart once the referenced drawing is known.
  explicit QxXrefAttachScope(QxDbDatabase* database) : database_(database) {}
  ~QxXrefAttachScope();
  void announceStart(const QxString& path, QxDbDatabase* referenced);
  void complete() { pending_ = false; }

  QxXrefAttachScope(const QxXrefAttachScope&) = delete;
  QxXrefAttachScope& operator=(const QxXrefAttachScope&) = delete;

private:
  bool pending_ = true;
  QxDbDatabase* database_;
  QxDbDatabase* referenced_ = nullptr;
};

class QxDeepCloneScope {
public:
  // Announces beginDeepClone to every event reactor.
  QxDeepCloneScope(QxDbDatabase* database, QxDbIdMapping& mapping);
  // endDeepClone after complete(), else abortDeepClone.
  ~QxDeepCloneScope();
  void complete() { pending_ = false; }

  QxDeepCloneScope(const QxDeepCloneScope&) = delete;
  QxDeepCloneScope& operator=(const QxDeepCloneScope&) = delete;

private:
  bool pending_ = true;
  QxDbIdMapping& mapping_;
};
