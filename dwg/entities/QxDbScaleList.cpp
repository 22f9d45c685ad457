// The scale list "ACAD_SCALELIST": its default scales, its loading into
// the two context collections and the names of scales cloned into
// another drawing.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/entities/QxDbAnnotationScaleCollection.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/entities/QxDbScaleImpl.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <iterator>
#include <string_view>

namespace {

struct DefaultScale {
  const char16_t* key;
  const char16_t* name;
  double paper;
  double drawing;
};

constexpr DefaultScale kMetricScales[] = {
    {u"A0", u"1:1", 1, 1},     {u"A1", u"1:2", 1, 2},     {u"A2", u"1:4", 1, 4},     {u"A3", u"1:5", 1, 5},
    {u"A4", u"1:8", 1, 8},     {u"A5", u"1:10", 1, 10},   {u"A6", u"1:16", 1, 16},   {u"A7", u"1:20", 1, 20},
    {u"A8", u"1:30", 1, 30},   {u"A9", u"1:40", 1, 40},   {u"B0", u"1:50", 1, 50},   {u"B1", u"1:100", 1, 100},
    {u"B2", u"2:1", 2, 1},     {u"B3", u"4:1", 4, 1},     {u"B4", u"8:1", 8, 1},     {u"B5", u"10:1", 10, 1},
    {u"B6", u"100:1", 100, 1},
};

constexpr DefaultScale kImperialScales[] = {
    {u"A0", u"1:1", 1, 1},
    {u"A1", u"1/128\" = 1'-0\"", 0.0078125, 12},
    {u"A2", u"1/64\" = 1'-0\"", 0.015625, 12},
    {u"A3", u"1/32\" = 1'-0\"", 0.03125, 12},
    {u"A4", u"1/16\" = 1'-0\"", 0.0625, 12},
    {u"A5", u"3/32\" = 1'-0\"", 0.09375, 12},
    {u"A6", u"1/8\" = 1'-0\"", 0.125, 12},
    {u"A7", u"3/16\" = 1'-0\"", 0.1875, 12},
    {u"A8", u"1/4\" = 1'-0\"", 0.25, 12},
    {u"A9", u"3/8\" = 1'-0\"", 0.375, 12},
    {u"B1", u"1/2\" = 1'-0\"", 0.5, 12},
    {u"B2", u"3/4\" = 1'-0\"", 0.75, 12},
    {u"B3", u"1\" = 1'-0\"", 1, 12},
    {u"B4", u"1-1/2\" = 1'-0\"", 1.5, 12},
    {u"B5", u"3\" = 1'-0\"", 3, 12},
    {u"B6", u"6\" = 1'-0\"", 6, 12},
    {u"B7", u"1'-0\" = 1'-0\"", 12, 12},
};

static_assert(std::size(kMetricScales) == 17 && std::size(kImperialScales) == 17);

constexpr double kEqualUnits = 1e-10;

QxDbDictionary* asDictionary(QxDbObject* object)
{
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object);
  if (!dictionary)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbDictionary::desc());
  return dictionary;
}

// The scale list of `database` opened for write; made and entered in the
// named objects dictionary when missing.
QxDbDictionaryPtr openOrCreateList(QxDbDatabase* database)
{
  QxDbObjectPtr rootObject = database->getNamedObjectsDictionaryId().openObjectOrThrow(QxDb::kForWrite);
  QxDbDictionary* root = asDictionary(rootObject.get());
  const QxString key(u"ACAD_SCALELIST");
  const QxDbObjectId listId = root->getIdAt(key);
  if (listId.isValid()) {
    QxDbObjectPtr list = listId.openObjectOrThrow(QxDb::kForWrite);
    return QxDbDictionaryPtr(asDictionary(list.get()));
  }
  if (!QxDbDictionary::desc())
    throw qxDbClassNotLoadedError("QxDbDictionary");
  QxDbDictionaryPtr list = QxDbDictionary::createObject();
  root->setAt(key, list.get());
  return list;
}

// A context of `Context` for a stored scale.
template <class Context>
QxSmartPtr<Context> storedContext(const QxDbAnnotationScaleImpl& record, QxDbObjectId scaleId)
{
  QxSmartPtr<Context> context = Context::createObject();
  context->data() = record;
  context->data().scaleId = scaleId;
  return context;
}

template <class Context>
void addContextOf(const QxDbScale* scale, QxDbAnnotationScaleCollectionBase* collection)
{
  if (!collection)
    return;
  const QxDbScaleImpl* s = scale->scaleImpl();
  if (collection->hasContext(s->name))
    return;
  collection->fileMember(s->name, storedContext<Context>(*s, scale->objectId()).get());
}

bool equalUnits(QxDbAnnotationScale* member, const QxDbScale* scale)
{
  const QxDbScaleImpl* s = scale->scaleImpl();
  return std::fabs(member->drawingUnits() - s->drawingUnits) <= kEqualUnits &&
         std::fabs(member->paperUnits() - s->paperUnits) <= kEqualUnits;
}

QxDbAnnotationScale* asAnnotationScale(QxDbObjectContext* context)
{
  auto* scale = dynamic_cast<QxDbAnnotationScale*>(context);
  if (!scale)
    throw QxError_NotThatKindOfClass(context->classDescriptor(), QxDbAnnotationScale::desc());
  return scale;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

} // namespace

void qxDbCreateDefaultScales(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNoDatabase);
  QxDbDictionaryPtr list = openOrCreateList(database);
  if (list->numEntries() != 0)
    return;
  const bool metric = database->getMEASUREMENT() != 0;
  const DefaultScale* rows = metric ? kMetricScales : kImperialScales;
  QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(database);
  QxDbAnnotationScaleCollectionBase* views = qxDbAnnotationScaleViews(database);
  for (int i = 0; i < 17; ++i) {
    const DefaultScale& row = rows[i];
    QxDbScalePtr scale = QxDbScale::createObject();
    QxDbScaleImpl* s = scale->scaleImpl();
    s->name = QxString(row.name);
    s->drawingUnits = row.drawing;
    s->paperUnits = row.paper;
    s->unitScale = i == 0;
    const QxDbObjectId id = list->setAt(QxString(row.key), scale.get());
    const QxDbAnnotationScaleImpl record = *s;
    QxDbAnnotationScalePtr context = storedContext<QxDbAnnotationScale>(record, id);
    if (scales)
      scales->fileMember(s->name, context.get());
    if (views)
      views->fileMember(s->name, storedContext<QxDbAnnotationScaleView>(record, id).get());
    if (i == 0) {
      database->dbImpl()->setCurrentAnnotationScale(context.get());
    }
  }
}

void qxDbLoadScaleList(QxDbObjectId listId)
{
  if (!listId.isValid())
    return;
  QxDbDatabase* database = listId.database();
  QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(database);
  if (!scales || !scales->members().empty())
    return;
  QxDbAnnotationScaleCollectionBase* views = qxDbAnnotationScaleViews(database);
  bool empty = true;
  {
    QxDbObjectPtr listObject = listId.openObjectOrThrow(QxDb::kForRead);
    QxDbDictionary* list = asDictionary(listObject.get());
    empty = list->numEntries() == 0;
    for (QxDbDictionaryIteratorPtr it = list->newIterator(kQxDictInsertionIter); !it->done(); it->next()) {
      QxDbObjectPtr entry = it->getObject(QxDb::kForRead);
      // Entries of other classes (proxies of scales included) are left
      // where they are.
      if (auto* scale = dynamic_cast<QxDbScale*>(entry.get())) {
        qxDbAddScaleContext(scale, scales);
        qxDbAddScaleViewContext(scale, views);
      }
    }
  }
  if (empty)
    qxDbCreateDefaultScales(database);
}

void qxDbAddScaleContext(const QxDbScale* scale, QxDbAnnotationScaleCollectionBase* collection)
{
  addContextOf<QxDbAnnotationScale>(scale, collection);
}

void qxDbAddScaleViewContext(const QxDbScale* scale, QxDbAnnotationScaleCollectionBase* collection)
{
  addContextOf<QxDbAnnotationScaleView>(scale, collection);
}

QxDbObjectId qxDbUniqueScaleName(const QxString& baseName, bool bind, QxDbAnnotationScaleCollectionBase* collection,
                                 const QxDbScale* scale, QxString& name)
{
  // A copy: `name` may be the caller's base itself.
  const QxString base = baseName;
  name = base;
  int counter = 1;
  if (bind) {
    name = base;
    name += u"_XREF";
    if (collection) {
      if (QxDbObjectContextPtr member = collection->getContext(base)) {
        if (equalUnits(asAnnotationScale(member.get()), scale))
          return member->uniqueIdentifier();
      }
    }
    counter = 2;
  }
  if (!collection)
    return QxDbObjectId();
  // Every round takes a name the collection holds, so the walk ends.
  for (;;) {
    QxDbObjectContextPtr member = collection->getContext(name);
    if (!member)
      return QxDbObjectId();
    QxDbAnnotationScale* held = asAnnotationScale(member.get());
    name.format(bind ? u"%ls_XREF(%d)" : u"%ls_%d", base.c_str(), counter);
    ++counter;
    if (equalUnits(held, scale))
      return held->uniqueIdentifier();
  }
}

QxString qxDbStripScaleNameSuffix(const QxString& name)
{
  if (name.isEmpty())
    return name;
  std::u16string_view text(name.c_str(), name.length());
  if (text.back() == u')') {
    std::size_t i = text.size() - 1;
    std::size_t digits = 0;
    while (i > 0 && isDigit(text[i - 1])) {
      --i;
      ++digits;
    }
    if (digits > 0 && i > 1 && text[i - 1] == u'(')
      text = text.substr(0, i - 1);
  }
  constexpr std::u16string_view kXref = u"_xref";
  if (text.size() >= kXref.size()) {
    const std::u16string_view tail = text.substr(text.size() - kXref.size());
    bool same = true;
    for (std::size_t k = 0; k < kXref.size(); ++k)
      same = same && lower(tail[k]) == kXref[k];
    if (same)
      text = text.substr(0, text.size() - kXref.size());
  }
  return QxString(text.data(), static_cast<int>(text.size()));
}
