#include "dwg/core/QxDbCoreModule.h"

#include "dwg/core/QxDbAnnotationScaleReactor.h"
#include "dwg/core/QxDbAbstractViewTable.h"
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbCoreModuleImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEvalWatcherPE.h"
#include "dwg/core/QxDbFieldList.h"
#include "dwg/core/QxDbFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbFilteredBlockIterator.h"
#include "dwg/core/QxDbGraph.h"
#include "dwg/core/QxDbSelectionSet.h"
#include "dwg/core/QxFileDependencyManager.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbMaterial.h"
#include "dwg/core/QxDbIdTranslation.h"
#include "dwg/core/QxDbImage.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbGeoCoordinateSystem.h"
#include "dwg/entities/QxDbAbstractViewportData.h"
#include "dwg/entities/QxDbAnnotationScaleCollection.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/core/QxDbLayerFilterManager.h"
#include "dwg/core/QxDbTransactionReactor.h"
#include "dwg/core/QxDbUCSTable.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/core/QxDbUnitsFormatter.h"
#include "dwg/core/QxXDataIterator.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutManager.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "dwg/entities/QxDbPlotSettingsValidator.h"
#include "dwg/entities/QxDbSetPlotSettingsPE.h"
#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/core/QxStringBuf.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbLayerStateManager.h"
#include "dwg/core/QxDbIndex.h"
#include "dwg/core/QxDbFilter.h"
#include "dwg/core/QxDbSpatialIndex.h"
#include "dwg/core/QxDbLayerFilter.h"
#include "dwg/core/QxDbLayerIndex.h"
#include "dwg/entities/QxDbSpatialFilter.h"
#include "dwg/core/QxTraceStorage.h"
#include "dwg/core/QxGiContextForDbDatabase.h"
#include "dwg/entities/QxDbColor.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "dwg/entities/QxDbIdBuffer.h"
#include "dwg/entities/QxDbObjectContextInterface.h"
#include "dwg/entities/QxDbViewTableRecord.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/memory/QxArray.h"

#include <atomic>

namespace {

std::atomic<QxDbCoreModule*> g_coreModule{nullptr};

// One step of the start-up; `stop` undoes it.
struct StartStep {
  void (*start)();
  void (*stop)();
};

const StartStep kStartSteps[] = {
#define QX_DBCORE_CLASS(ClassName) {&ClassName::rxInit, &ClassName::rxUninit},
#define QX_DBCORE_STEP(name, start, stop) {&start, &stop},
#include "dwg/core/QxDbCoreModuleClasses.def"
#undef QX_DBCORE_STEP
#undef QX_DBCORE_CLASS
};

constexpr int kStartStepCount = static_cast<int>(sizeof(kStartSteps) / sizeof(kStartSteps[0]));

// Undoes steps [0, count) last first. Every step is undone even when one
// fails; the first failure is thrown at the end unless `quiet`.
void undoSteps(int count, bool quiet)
{
  bool failed = false;
  QxError first(eOk);
  for (int i = count - 1; i >= 0; --i) {
    try {
      kStartSteps[i].stop();
    } catch (const QxError& error) {
      if (!failed)
        first = error;
      failed = true;
    }
  }
  if (failed && !quiet)
    throw first;
}

} // namespace

// ---- the module object

QxDbCoreModule::QxDbCoreModule() : classMap_(new QxDbDwgClassMap)
{
  qxDbPublishBuiltInClassTable(classMap_.get());
}

QxDbCoreModule::~QxDbCoreModule()
{
  if (qxDbBuiltInClassTable() == classMap_.get())
    qxDbPublishBuiltInClassTable(nullptr);
}

void QxDbCoreModule::initApp()
{
  QxDbCoreModule* previous = g_coreModule.exchange(this);
  int done = 0;
  try {
    for (; done < kStartStepCount; ++done)
      kStartSteps[done].start();
  } catch (...) {
    undoSteps(done, true);
    g_coreModule.store(previous);
    throw;
  }
  stepsDone_ = done;
}

void QxDbCoreModule::uninitApp()
{
  const int done = stepsDone_;
  stepsDone_ = 0;
  try {
    undoSteps(done, false);
  } catch (...) {
    g_coreModule.store(nullptr);
    throw;
  }
  g_coreModule.store(nullptr);
}

QxRxModule* qxDbCoreModuleCreate(const QxString& name)
{
  return new QxRxStaticModule<QxDbCoreModule>(name);
}

QxDbCoreModule* qxDbCoreModulePointer()
{
  return g_coreModule.load();
}

// ---- start and stop of the DWG core

void qxDbCoreInitialize(QxRxSystemServices* services)
{
  qxInitializeRuntime(services);
  try {
    QxRxModule* module = qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate);
    if (!module)
      throw QxError_FileException(eLoadFailed, QxString(kQxDbCoreModuleName));
    module->addReference();
  } catch (...) {
    qxUninitializeRuntime();
    throw;
  }
}

void qxDbCoreUninitialize()
{
  QxRxModule* module = qxLoadStaticModule(QxString(kQxDbCoreModuleName), nullptr);
  if (!module || module->referenceCount() <= 0)
    throw QxError(eNotInitializedYet);
  module->releaseReference();
  qxUninitializeRuntime();
}
