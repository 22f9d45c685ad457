#include "dwg/entities/QxDbLayoutUpdater.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"

namespace {

QxDbLayoutImpl* modelLayout(const QxDbDatabase* database, QxDbLayoutPtr& holder)
{
  holder = qxOpenModelLayoutForWrite(const_cast<QxDbDatabase*>(database));
  return holder->layoutImpl();
}

QxDbLayoutImpl* paperLayout(const QxDbDatabase* database, QxDbLayoutPtr& holder)
{
  holder = qxOpenPaperLayoutForWrite(const_cast<QxDbDatabase*>(database));
  return holder->layoutImpl();
}

void setOption(QxDbLayoutImpl* l, std::uint16_t bit, bool on)
{
  l->layoutOptions = on ? std::uint16_t(l->layoutOptions | bit) : std::uint16_t(l->layoutOptions & ~bit);
}

// The fields are written straight into the layout: the open for write is
// the only trace the copy leaves.
class QxDbLayoutUpdater : public QxDbDatabaseReactor {
public:
#define QX_LAYOUT_COPY(Var, Space, field)                                                          \
  void on##Var##Changed(const QxDbDatabase* database) override                                     \
  {                                                                                                \
    QxDbLayoutPtr layout;                                                                          \
    Space##Layout(database, layout)->field = database->get##Var();                                  \
  }
  QX_LAYOUT_COPY(INSBASE, model, insBase)
  QX_LAYOUT_COPY(EXTMIN, model, extMin)
  QX_LAYOUT_COPY(EXTMAX, model, extMax)
  QX_LAYOUT_COPY(LIMMIN, model, limMin)
  QX_LAYOUT_COPY(LIMMAX, model, limMax)
  QX_LAYOUT_COPY(PINSBASE, paper, insBase)
  QX_LAYOUT_COPY(PEXTMIN, paper, extMin)
  QX_LAYOUT_COPY(PEXTMAX, paper, extMax)
  QX_LAYOUT_COPY(PLIMMIN, paper, limMin)
  QX_LAYOUT_COPY(PLIMMAX, paper, limMax)
  QX_LAYOUT_COPY(PUCSNAME, paper, namedUcsId)
#undef QX_LAYOUT_COPY

  void onLIMCHECKChanged(const QxDbDatabase* database) override
  {
    QxDbLayoutPtr layout;
    setOption(modelLayout(database, layout), QxDbLayout::kLimcheck, database->getLIMCHECK());
  }
  void onPLIMCHECKChanged(const QxDbDatabase* database) override
  {
    QxDbLayoutPtr layout;
    setOption(paperLayout(database, layout), QxDbLayout::kLimcheck, database->getPLIMCHECK());
  }
  void onPSLTSCALEChanged(const QxDbDatabase* database) override
  {
    QxDbLayoutPtr layout;
    QxDbLayoutImpl* l = paperLayout(database, layout);
    l->syncViewportLists(layout.get());
    setOption(l, QxDbLayout::kPsltscale, database->getPSLTSCALE());
  }
};

} // namespace

QxDbDatabaseReactor* qxLayoutUpdater()
{
  static QxStaticRxObject<QxDbLayoutUpdater> updater;
  return &updater;
}
