// Drawing pieces that draw nothing and answer every query with its neutral
// value. Each template completes an interface (or a class derived from
// one); the objects answer for that interface's class.
#pragma once

#include "runtime/core/QxGiDrawable.h"
#include "runtime/gi/QxGiContext.h"

template <class T = QxGiContext>
class QxGiDummyContext : public T {
public:
  QxDbBaseDatabase* database() const override { return nullptr; }
  QxSmartPtr<QxGiDrawable> openDrawable(QxDbStub*) override { return nullptr; }
};

// The context that gives only the neutral answers.
class DummyContext : public QxGiDummyContext<QxGiContext> {
public:
  // The one shared instance (not counted), which stands in for a missing
  // context.
  static DummyContext& instance();
};

template <class T>
class QxGiDummyGeometry : public T {
public:
  void polyline(std::uint32_t, const QxGePoint3d*, const QxGeVector3d*, QxGsMarker) override {}
  void polygon(std::uint32_t, const QxGePoint3d*) override {}
};

template <class T = QxGiWorldGeometry>
class QxGiDummyWorldGeometry : public QxGiDummyGeometry<T> {};

template <class T = QxGiViewportGeometry>
class QxGiDummyViewportGeometry : public QxGiDummyGeometry<T> {};

template <class T = QxGiViewport>
class QxGiDummyViewport : public T {};

// A draw bound to the shared DummyContext.
template <class T>
class QxGiDummyCommonDraw : public T {
public:
  QxGiContext* context() const override { return &DummyContext::instance(); }
};

template <class T = QxGiWorldDraw>
class QxGiDummyWorldDraw : public QxGiDummyCommonDraw<T> {
public:
  QxGiWorldGeometry& geometry() const override { return geometry_; }

private:
  mutable QxStaticRxObject<QxGiDummyWorldGeometry<>> geometry_;
};

template <class T = QxGiViewportDraw>
class QxGiDummyViewportDraw : public QxGiDummyCommonDraw<T> {
public:
  QxGiViewportGeometry& geometry() const override { return geometry_; }
  QxGiViewport& viewport() const override { return viewport_; }

private:
  mutable QxStaticRxObject<QxGiDummyViewportGeometry<>> geometry_;
  mutable QxStaticRxObject<QxGiDummyViewport<>> viewport_;
};

// A world draw whose geometry, context and queries are all dummies.
class QxGiWorldDraw_Dummy : public QxGiDummyWorldDraw<QxGiWorldDraw> {};
