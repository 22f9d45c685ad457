// Boundary-representation builders: the interface every builder form
// implements and the handle through which callers hold one.
#pragma once

// A builder that describes a body item by item and then makes it.
class QxIBrepBuilder {
public:
  virtual ~QxIBrepBuilder();
  // The body type the builder was made for.
  virtual int getBrepType() const = 0;

protected:
  QxIBrepBuilder() = default;
};

// Holds one builder and owns it: the builder is deleted with the handle or
// when another one is installed.
class QxBrepBuilder {
public:
  QxBrepBuilder() = default;
  ~QxBrepBuilder();
  QxBrepBuilder(const QxBrepBuilder&) = delete;
  QxBrepBuilder& operator=(const QxBrepBuilder&) = delete;

  // Takes over `builder` (may be null) and deletes the one held before,
  // unless it is the same builder.
  void setImplementation(QxIBrepBuilder* builder);
  // The held builder (still owned by the handle), or null.
  QxIBrepBuilder* implementation() const { return builder_; }

private:
  QxIBrepBuilder* builder_ = nullptr;
};
