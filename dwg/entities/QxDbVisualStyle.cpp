#include "dwg/entities/QxDbVisualStyle.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbVisualStyleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/gi/QxGiVariant.h"

#include <iterator>

namespace {

QxRxClass* g_visualStyleClass = nullptr;

const char16_t* const kDictionaryKey = u"ACAD_VISUALSTYLE";

// The built-in styles, in the order they are made.
struct BuiltInStyle {
  std::int32_t type;
  const char16_t* name;
  bool internalUseOnly;
};
const BuiltInStyle kBuiltInStyles[] = {
    {0, u"Flat", true},
    {1, u"FlatWithEdges", true},
    {2, u"Gouraud", true},
    {3, u"GouraudWithEdges", true},
    {4, u"2dWireframe", false},
    {5, u"Wireframe", false},
    {6, u"Hidden", false},
    {7, u"Basic", true},
    {8, u"Realistic", false},
    {9, u"Conceptual", false},
    {11, u"Dim", true},
    {12, u"Brighten", true},
    {13, u"Thicken", true},
    {14, u"Linepattern", true},
    {15, u"Facepattern", true},
    {16, u"ColorChange", true},
    {20, u"JitterOff", true},
    {21, u"OverhangOff", true},
    {22, u"EdgeColorOff", true},
    {23, u"Shades of Gray", false},
    {24, u"Sketchy", false},
    {25, u"X-Ray", false},
    {26, u"Shaded with edges", false},
    {27, u"Shaded", false},
};
constexpr std::size_t kBuiltInCount = std::size(kBuiltInStyles);
// Keys at least this long never name a built-in style.
constexpr int kMaxBuiltInKey = 24;
// The style type whose plain form stands in for styles with property 28.
constexpr std::int32_t k2dWireframe = 4;
constexpr int kPlainWireframeProperty = 28;
constexpr int kSilhouetteColorProperty = 20;

const QxDbVisualStyleImpl* readable(const QxDbVisualStyle* style)
{
  return static_cast<const QxDbVisualStyleImpl*>(style->requireOpenForRead());
}

QxDbVisualStyleImpl* writable(const QxDbVisualStyle* style)
{
  style->requireOpenForWrite();
  return style->visualStyleImpl();
}

bool validNumber(int number) { return number >= 0 && number < QxGiVisualStyle::kPropertyCount; }

// The built-in table row `key` names (A to Z matching a to z), or -1.
int builtInIndexOf(const QxString& key)
{
  const int length = key.length();
  if (length >= kMaxBuiltInKey)
    return -1;
  for (std::size_t row = 0; row < kBuiltInCount; ++row) {
    const char16_t* name = kBuiltInStyles[row].name;
    int i = 0;
    for (; i < length && name[i]; ++i) {
      char16_t c = key[i];
      if (c >= 128)
        break;
      char16_t n = name[i];
      if (c >= u'A' && c <= u'Z')
        c = char16_t(c - u'A' + u'a');
      if (n >= u'A' && n <= u'Z')
        n = char16_t(n - u'A' + u'a');
      if (c != n)
        break;
    }
    if (i == length && !name[i])
      return int(row);
  }
  return -1;
}

void createBuiltInStyle(QxDbDictionary* dictionary, const BuiltInStyle& row)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  const QxString name(row.name);
  style->setDescription(name);
  style->setType(row.type);
  style->setInternalUseOnly(row.internalUseOnly);
  dictionary->setAt(name, style.get());
}

} // namespace

// ---- morpher -------------------------------------------------------------------

QxDbVisualStyleMorpher::QxDbVisualStyleMorpher(QxGiVisualStyle* source) : source_(source), target_(source) {}

QxDbVisualStyleMorpher::~QxDbVisualStyleMorpher() = default;

void QxDbVisualStyleMorpher::update()
{
  if (!source_->property(kPlainWireframeProperty)->booleanValue()) {
    target_ = source_;
    return;
  }
  if (!plain_) {
    plain_ = std::make_unique<QxGiVisualStyleDataContainer>();
    plain_->setType(k2dWireframe);
  }
  target_ = plain_.get();
}

QxGiFaceStyle& QxDbVisualStyleMorpher::faceStyle() { return target_->faceStyle(); }
const QxGiFaceStyle& QxDbVisualStyleMorpher::faceStyle() const { return target_->faceStyle(); }
QxGiEdgeStyle& QxDbVisualStyleMorpher::edgeStyle() { return target_->edgeStyle(); }
const QxGiEdgeStyle& QxDbVisualStyleMorpher::edgeStyle() const { return target_->edgeStyle(); }
QxGiDisplayStyle& QxDbVisualStyleMorpher::displayStyle() { return target_->displayStyle(); }
const QxGiDisplayStyle& QxDbVisualStyleMorpher::displayStyle() const { return target_->displayStyle(); }
void QxDbVisualStyleMorpher::setFaceStyle(const QxGiFaceStyle& source) { target_->setFaceStyle(source); }
void QxDbVisualStyleMorpher::setEdgeStyle(const QxGiEdgeStyle& source) { target_->setEdgeStyle(source); }
void QxDbVisualStyleMorpher::setDisplayStyle(const QxGiDisplayStyle& source) { target_->setDisplayStyle(source); }
bool QxDbVisualStyleMorpher::setType(std::int32_t type) { return target_->setType(type); }
std::int32_t QxDbVisualStyleMorpher::type() const { return target_->type(); }

bool QxDbVisualStyleMorpher::setProperty(int number, const QxGiVariant* value, std::int32_t operation)
{
  return target_->setProperty(number, value, operation);
}

bool QxDbVisualStyleMorpher::setPropertyOperation(int number, std::int32_t operation)
{
  return target_->setPropertyOperation(number, operation);
}

QxGiVariantPtr QxDbVisualStyleMorpher::property(int number, std::int32_t* operation) const
{
  // Silhouettes are not drawn in any colour of their own.
  if (number == kSilhouetteColorProperty) {
    QxCmEntityColor none;
    none.setColorMethod(QxCmEntityColor::kNone);
    return QxGiVariant::makeVariant(none);
  }
  return target_->property(number, operation);
}

std::int32_t QxDbVisualStyleMorpher::propertyOperation(int number) const
{
  return target_->propertyOperation(number);
}

// ---- record --------------------------------------------------------------------

QxDbVisualStyleImpl::QxDbVisualStyleImpl() = default;

QxDbVisualStyleImpl::~QxDbVisualStyleImpl() = default;

QxDbVisualStyleImpl* QxDbVisualStyleImpl::of(const QxDbVisualStyle* style)
{
  return static_cast<QxDbVisualStyleImpl*>(style->impl());
}

void QxDbVisualStyleImpl::put(int number, const QxGiVariant& value)
{
  style.setProperty(number, &value, style.propertyOperation(number));
}

// ---- class ---------------------------------------------------------------------

QxRxClass* QxDbVisualStyle::desc() { return g_visualStyleClass; }

QxRxClass* QxDbVisualStyle::classDescriptor() const { return g_visualStyleClass; }

QxRxObject* QxDbVisualStyle::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_visualStyleClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbVisualStyle::rxInit()
{
  qxDbRegisterDbxClass(g_visualStyleClass, QxString(u"AcDbVisualStyle"), QxDbObject::desc(), pseudoConstructor, 26, 0, 0xFFF, u"VISUALSTYLE", 0x180);
}

void QxDbVisualStyle::rxUninit() { qxRemoveClassBody(g_visualStyleClass); }

QxRxObjectPtr QxDbVisualStyle::pseudoConstructor()
{
  return QxRxObjectPtr(QxDbVisualStylePtr(new QxDbVisualStyle, kQxAttach));
}

QxDbVisualStylePtr QxDbVisualStyle::createObject()
{
  if (!g_visualStyleClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = g_visualStyleClass->create();
  auto* style = dynamic_cast<QxDbVisualStyle*>(made.get());
  if (!style)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, g_visualStyleClass);
  return QxDbVisualStylePtr(style);
}

QxDbVisualStyle::QxDbVisualStyle() : QxDbObject(new QxDbVisualStyleImpl) {}

QxDbVisualStyle::~QxDbVisualStyle() = default;

QxDbVisualStyleImpl* QxDbVisualStyle::visualStyleImpl() const { return QxDbVisualStyleImpl::of(this); }

// ---- properties ----------------------------------------------------------------

QxString QxDbVisualStyle::description() const { return readable(this)->description; }
void QxDbVisualStyle::setDescription(const QxString& description) { writable(this)->description = description; }
std::int32_t QxDbVisualStyle::type() const { return readable(this)->style.type(); }

void QxDbVisualStyle::setType(std::int32_t type) { writable(this)->style.setType(type); }

const QxGiFaceStyle& QxDbVisualStyle::faceStyle() const { return readable(this)->style.faceStyle(); }
const QxGiEdgeStyle& QxDbVisualStyle::edgeStyle() const { return readable(this)->style.edgeStyle(); }
const QxGiDisplayStyle& QxDbVisualStyle::displayStyle() const { return readable(this)->style.displayStyle(); }
void QxDbVisualStyle::setFaceStyle(const QxGiFaceStyle& style) { writable(this)->style.setFaceStyle(style); }
void QxDbVisualStyle::setEdgeStyle(const QxGiEdgeStyle& style) { writable(this)->style.setEdgeStyle(style); }
void QxDbVisualStyle::setDisplayStyle(const QxGiDisplayStyle& style)
{
  writable(this)->style.setDisplayStyle(style);
}

QxResult QxDbVisualStyle::setTrait(int number, std::int32_t value, std::int32_t operation)
{
  QxDbVisualStyleImpl* s = writable(this);
  return validNumber(number) && s->style.setProperty(number, value, operation) ? eOk : eInvalidInput;
}

QxResult QxDbVisualStyle::setTrait(int number, double value, std::int32_t operation)
{
  QxDbVisualStyleImpl* s = writable(this);
  return validNumber(number) && s->style.setProperty(number, value, operation) ? eOk : eInvalidInput;
}

QxResult QxDbVisualStyle::setTrait(int number, const QxCmColorBase* value, std::int32_t operation)
{
  QxDbVisualStyleImpl* s = writable(this);
  return value && validNumber(number) && s->style.setProperty(number, *value, operation) ? eOk : eInvalidInput;
}

QxGiVariantPtr QxDbVisualStyle::trait(int number, std::int32_t* operation) const
{
  const QxDbVisualStyleImpl* s = readable(this);
  if (!validNumber(number))
    return QxGiVariant::makeVariant();
  return QxGiVariant::makeVariant(*s->style.property(number, operation));
}

QxResult QxDbVisualStyle::setTraitFlag(int number, std::int32_t bits, bool enable)
{
  QxDbVisualStyleImpl* s = writable(this);
  return validNumber(number) && s->style.setPropertyFlag(number, bits, enable) ? eOk : eInvalidInput;
}

bool QxDbVisualStyle::isInternalUseOnly() const { return readable(this)->internalUseOnly; }
void QxDbVisualStyle::setInternalUseOnly(bool internalUseOnly) { writable(this)->internalUseOnly = internalUseOnly; }

QxString QxDbVisualStyle::name() const
{
  readable(this);
  const QxDbObjectId owner = ownerId();
  if (owner.isNull())
    throw QxError(eInvalidOwnerObject);
  const auto dictionary = qxDbOpenOrThrow<QxDbDictionary>(owner);
  return dictionary->nameAt(objectId());
}

const QxGiVisualStyle& QxDbVisualStyle::giVisualStyle() const { return readable(this)->style; }

// ---- graphics ------------------------------------------------------------------

std::uint32_t QxDbVisualStyle::subSetAttributes(QxGiDrawableTraits* traits) const
{
  readable(this);
  const std::uint32_t flags = QxDbObject::subSetAttributes(traits);
  if (!traits || !QxGiVisualStyleTraits::desc())
    return flags;
  QxRxObjectPtr asked(traits->queryProtocol(QxGiVisualStyleTraits::desc()), kQxAttach);
  auto* taker = dynamic_cast<QxGiVisualStyleTraitsTaker*>(asked.get());
  if (!taker)
    return flags;
  QxDbVisualStyleImpl* s = visualStyleImpl();
  // The morpher is made once and kept; it reads the style's own values.
  if (!s->morpher)
    s->morpher = QxRxObjectImpl<QxDbVisualStyleMorpher>::createObject(&s->style);
  s->morpher->update();
  taker->setVisualStyle(*s->morpher);
  return flags;
}

// ---- built-in styles -----------------------------------------------------------

void qxEnsureBuiltInVisualStyles(QxDbDatabase* database)
{
  if (!g_visualStyleClass)
    throw QxError(eNotInitializedYet);
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  QxDbObjectId dictionaryId;
  {
    QxDbDictionaryPtr root = qxDbOpenDictionary(db->idNamedObjectsDictionary, QxDb::kForWrite);
    if (!root)
      throw QxError(eNullObjectPointer);
    dictionaryId = root->getIdAt(QxString(kDictionaryKey));
    if (dictionaryId.isNull()) {
      QxDbDictionaryPtr made = QxDbDictionary::createObject();
      dictionaryId = root->setAt(QxString(kDictionaryKey), made.get());
    }
  }
  db->idVisualStyleDictionary = dictionaryId;
  const auto dictionary = qxDbOpenOrThrow<QxDbDictionary>(dictionaryId, QxDb::kForWrite);

  bool present[kBuiltInCount] = {};
  QxDbDictionaryIteratorPtr it = dictionary->newIterator();
  for (; !it->done(); it->next()) {
    if (it->objectId().isNull())
      continue;
    const int row = builtInIndexOf(it->name());
    if (row >= 0)
      present[row] = true;
  }
  it = nullptr;
  for (std::size_t row = 0; row < kBuiltInCount; ++row)
    if (!present[row])
      createBuiltInStyle(dictionary.get(), kBuiltInStyles[row]);
}

bool qxDbShadePlotIsWireframe(const QxDbObject* shade)
{
  const QxRxClass* renderSettings = qxDbRegisteredClass(QxString(u"AcDbRenderSettings"));
  if (renderSettings && shade->classDescriptor()->isDerivedFrom(renderSettings))
    return false;
  const auto* style = dynamic_cast<const QxDbVisualStyle*>(shade);
  if (!style)
    throw QxError_NotThatKindOfClass(shade->classDescriptor(), g_visualStyleClass);
  const QxGiVisualStyle& values = style->giVisualStyle();
  const std::int32_t type = values.type();
  if (type == 4 || type == 5)
    return true;
  return values.property(0)->intValue() == 0 && values.property(7)->intValue() == 1;
}
