#include "modeler/QxBrepBuilder.h"

QxIBrepBuilder::~QxIBrepBuilder() = default;

QxBrepBuilder::~QxBrepBuilder()
{
  delete builder_;
}

void QxBrepBuilder::setImplementation(QxIBrepBuilder* builder)
{
  if (builder == builder_)
    return;
  QxIBrepBuilder* previous = builder_;
  builder_ = builder;
  delete previous;
}
