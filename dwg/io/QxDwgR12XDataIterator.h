// Extended data in the layout of release 12 entity records: per group one
// byte of the code minus 1000 and the data, like the database's layout,
// except that strings have a one-byte length, control strings are one
// byte, and applications (1001) and layers (1003) are two-byte indices
// into the file's application and layer tables.
#pragma once

#include "dwg/core/QxXDataIterator.h"
#include "runtime/memory/QxSmartPtr.h"

class QxDbDatabase;
class QxDbEntity;
class QxDwgR12FileLoader;
struct QxDwgR12TableList;

class QxDwgR12XDataIteratorImpl : public QxXDataIteratorImpl {
public:
  // `layers` and `applications` are the loader's or writer's table lists
  // (ids, names and used marks); `database` turns handles into ids.
  QxDwgR12XDataIteratorImpl(QxDwgR12TableList* layers, QxDwgR12TableList* applications, QxDbDatabase* database);

  std::uint32_t dataSize() override;
  // 1001: the application's name (marked used; eInvalidIndex for an index
  // outside the list); 1002: "{" for 0, else "}"; others: RC length and
  // 8-bit text. eInvalidIndex on an empty block.
  QxString getString() override;
  // 1001: the index of the application of exactly that name (0 when none);
  // 1002: 1 for a text starting with "}", else 0; others: at most 255
  // bytes of the text's 8-bit form.
  void setString(int code, const QxString& value) override;
  // 1003: the handle of the layer with the stored index (marked used), the
  // null handle beyond the list; other codes as the database layout.
  std::uint64_t getHandle() override;
  // 1003: the index of the handle's layer in the list (0 when not there).
  void setHandle(int code, std::uint64_t handle) override;

private:

  QxDwgR12TableList* layers_;
  QxDwgR12TableList* applications_;
  QxDbDatabase* database_;
};

// A public iterator over `block` in the release 12 layout.
QxSmartPtr<QxXDataIterator> qxNewDwgR12XDataIterator(QxBinaryData* block, QxDwgR12TableList* layers,
                                                     QxDwgR12TableList* applications, QxDbDatabase* database);

// Converts the extended data of the loader's current record into the
// entity's, application by application. Data that does not start with an
// application group is dropped.
void qxDwgR12ReadXData(QxDwgR12FileLoader& loader, QxDbEntity* entity);
