// Built as a program of its own that links the runtime library and nothing
// else of ours: every class the runtime registers as creatable must be
// creatable by name however little of the library a program references.
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

namespace {

// The least a host must supply: the abstract services, all answering
// "nothing there".
class MinimalServices : public QxRxSystemServices {
public:
  std::int64_t getFileCTime(const QxString&) override { return -1; }
  std::int64_t getFileMTime(const QxString&) override { return -1; }
  std::int64_t getFileSize(const QxString&) override { return -1; }
  QxString formatMessage(int, va_list*) override { return QxString(); }
  QxCodePageId systemCodePage() override { return CP_ANSI_1252; }
  QxResult getEnvVar(const QxString&, QxString&) override { return eKeyNotFound; }
  QxResult setEnvVar(const QxString&, const QxString&) override { return eCantSetEnvVar; }
};

// Creates every creatable core class: by name, or through its descriptor
// for the kernel classes, which are registered before the class dictionary
// exists and so have no name there. Each answer must be an object of
// exactly that class.
void expectEveryCreatableClassMade()
{
  QxSmartPtr<QxRxDictionary> classes = qxClassDictionary();
  ASSERT_TRUE(classes);
  int byName = 0;
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const auto id = static_cast<QxCoreClassId>(i);
    const QxCoreClassInfo& info = qxCoreClassInfo(id);
    if (!info.creatable)
      continue;
    SCOPED_TRACE(info.name);
    const QxString name(info.name);
    QxRxClass* descriptor = qxCoreClassSlot(id);
    ASSERT_NE(descriptor, nullptr) << "not registered";
    QxRxObjectPtr object;
    if (info.group == QxCoreClassGroup::Kernel) {
      EXPECT_FALSE(classes->getAt(name));
      EXPECT_FALSE(qxCreateObject(name));
      object = descriptor->create();
    } else {
      EXPECT_EQ(classes->getAt(name).get(), descriptor);
      object = qxCreateObject(name);
      ++byName;
    }
    ASSERT_TRUE(object) << "no object made";
    EXPECT_EQ(object->classDescriptor(), descriptor);
    EXPECT_EQ(object->referenceCount(), 1);
  }
  EXPECT_GT(byName, 0);
}

} // namespace

TEST(RuntimeLink, EveryCreatableCoreClassIsMadeByNameAndASecondStartOnlyCounts)
{
  QxSmartPtr<QxRxSystemServices> services = QxRxObjectImpl<MinimalServices, QxRxSystemServices>::createObject();
  // The start itself creates objects of core classes by their descriptors.
  try {
    ASSERT_TRUE(qxInitializeRuntime(services.get()));
  } catch (const QxError& e) {
    FAIL() << "the start failed with code " << e.code();
  }
  expectEveryCreatableClassMade();

  // A second start changes nothing but the count: the first stop leaves the
  // runtime running, the second one ends it.
  EXPECT_FALSE(qxInitializeRuntime(services.get()));
  qxUninitializeRuntime();
  ASSERT_NE(qxSystemRegistry(), nullptr);
  expectEveryCreatableClassMade();
  qxUninitializeRuntime();
  EXPECT_EQ(qxSystemRegistry(), nullptr);
  EXPECT_THROW(qxCreateObject(QxString(u"QxRxDictionary")), QxError);
}
