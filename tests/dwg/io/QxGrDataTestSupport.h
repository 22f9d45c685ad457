// A world draw for tests that writes every primitive it receives, with
// the traits in effect, as one line of text, so that two drawings can be
// compared line by line.
#pragma once

#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/entities/QxGiClipBoundary.h"
#include "geometry/QxGeEllipArc3d.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/gi/QxGiPrimitiveData.h"
#include "runtime/gi/QxGiTextStyle.h"
#include "runtime/gi/QxGiTraits.h"
#include "runtime/text/QxString.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class VoRecordingDraw : public QxStaticRxObject<QxGiWorldDraw> {
public:
  VoRecordingDraw() : geometry_(*this), traits_(*this) {}

  QxGiContext* context() const override { return context_; }
  QxGiWorldGeometry& geometry() const override { return geometry_; }
  QxGiSubEntityTraits& subEntityTraits() const override { return traits_; }

  void setContext(QxGiContext* context) { context_ = context; }

  std::vector<std::string> lines;
  QxGiSubEntityTraitsData traits;
  std::unique_ptr<QxGiMapper> mapper;

private:
  static std::string num(double value)
  {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
  }
  static std::string p(const QxGePoint3d& point)
  {
    return "(" + num(point.x) + "," + num(point.y) + "," + num(point.z) + ")";
  }
  static std::string v(const QxGeVector3d& vector)
  {
    return "(" + num(vector.x) + "," + num(vector.y) + "," + num(vector.z) + ")";
  }
  static std::string m(const QxGeMatrix3d& matrix)
  {
    std::string text = "[";
    for (const auto& row : matrix.entry)
      for (double value : row)
        text += num(value) + " ";
    return text + "]";
  }
  static std::string points(std::uint32_t count, const QxGePoint3d* list)
  {
    std::string text = std::to_string(count) + ":";
    for (std::uint32_t i = 0; i < count; ++i)
      text += p(list[i]);
    return text;
  }
  static std::string utf8(const QxString& text)
  {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
      out += std::to_string(unsigned(text.c_str()[i])) + ".";
    return out;
  }
  std::string traitsText() const
  {
    std::ostringstream out;
    out << " | c=" << std::hex << traits.color.color() << std::dec << " la=" << traits.layer
        << " lt=" << traits.linetype << " f=" << traits.fillType << " lw=" << traits.lineWeight
        << " lts=" << num(traits.linetypeScale) << " th=" << num(traits.thickness) << " ps=" << traits.plotStyleNameType
        << "/" << traits.plotStyleNameId << " mat=" << traits.material;
    if (mapper)
      out << " map=" << int(mapper->projection()) << "/" << mapper->uTiling() << "/" << mapper->vTiling() << "/"
          << mapper->autoTransform() << m(mapper->transform());
    return out.str();
  }
  void add(const std::string& text) { lines.push_back(text + traitsText()); }

  class Geometry : public QxStaticRxObject<QxGiWorldGeometry> {
  public:
    explicit Geometry(VoRecordingDraw& owner) : o(owner) {}
    void polyline(std::uint32_t n, const QxGePoint3d* list, const QxGeVector3d* normal, QxGsMarker marker) override
    {
      o.add("polyline " + points(n, list) + (normal ? " n=" + v(*normal) : "") + " mk=" + std::to_string(marker));
    }
    void polygon(std::uint32_t n, const QxGePoint3d* list) override { o.add("polygon " + points(n, list)); }
    void setExtents(const QxGePoint3d& lo, const QxGePoint3d& hi) override { o.add("extents " + p(lo) + p(hi)); }
    void circle(const QxGePoint3d& c, double r, const QxGeVector3d& n) override
    {
      o.add("circle " + p(c) + " r=" + num(r) + " n=" + v(n));
    }
    void circle(const QxGePoint3d& a, const QxGePoint3d& b, const QxGePoint3d& c) override
    {
      o.add("circle3 " + p(a) + p(b) + p(c));
    }
    void circularArc(const QxGePoint3d& c, double r, const QxGeVector3d& n, const QxGeVector3d& s, double sweep,
                     std::int32_t type) override
    {
      o.add("arc " + p(c) + " r=" + num(r) + " n=" + v(n) + " s=" + v(s) + " sw=" + num(sweep) +
            " t=" + std::to_string(type));
    }
    void circularArc(const QxGePoint3d& a, const QxGePoint3d& b, const QxGePoint3d& c, std::int32_t type) override
    {
      o.add("arc3 " + p(a) + p(b) + p(c) + " t=" + std::to_string(type));
    }
    void mesh(std::int32_t rows, std::int32_t columns, const QxGePoint3d* list, const QxGiEdgeData* e,
              const QxGiFaceData* f, const QxGiVertexData* vd) override
    {
      const std::int32_t edges = rows * (columns - 1) + columns * (rows - 1);
      const std::int32_t faces = (rows - 1) * (columns - 1);
      o.add("mesh " + std::to_string(rows) + "x" + std::to_string(columns) + " " +
            points(std::uint32_t(rows * columns), list) + blocks(edges, faces, rows * columns, e, f, vd));
    }
    void shell(std::int32_t n, const QxGePoint3d* list, std::int32_t size, const std::int32_t* faceList,
               const QxGiEdgeData* e, const QxGiFaceData* f, const QxGiVertexData* vd) override
    {
      std::string text = "shell " + points(std::uint32_t(n), list) + " faces=";
      std::int32_t edges = 0, faces = 0;
      for (std::int32_t i = 0; i < size; ++i)
        text += std::to_string(faceList[i]) + ",";
      for (std::int32_t i = 0; i < size;) {
        const std::int32_t c = faceList[i] < 0 ? -faceList[i] : faceList[i];
        edges += c;
        faces += faceList[i] > 0;
        i += 1 + c;
      }
      o.add(text + blocks(edges, faces, n, e, f, vd));
    }
    void text(const QxGePoint3d& pos, const QxGeVector3d& n, const QxGeVector3d& d, const char16_t* msg,
              std::int32_t length, bool raw, const QxGiTextStyle* style) override
    {
      const QxString message = length < 0 ? QxString(msg) : QxString(msg, length);
      std::string text = "stext " + p(pos) + v(n) + v(d) + " '" + utf8(message) + "' raw=" + std::to_string(raw);
      if (style)
        text += " size=" + num(style->textSize()) + " x=" + num(style->xScale()) + " ob=" +
                num(style->obliqueAngle()) + " sp=" + num(style->spacingFactor()) +
                " fl=" + std::to_string(style->flags() & 0x9E) + " file=" + utf8(style->fileName()) +
                " big=" + utf8(style->bigFontFileName()) + " face=" + utf8(style->faceName()) +
                " desc=" + std::to_string(style->fontDescriptor());
      o.add(text);
    }
    void text(const QxGePoint3d& pos, const QxGeVector3d& n, const QxGeVector3d& d, double h, double w, double ob,
              const QxString& message) override
    {
      o.add("text " + p(pos) + v(n) + v(d) + " h=" + num(h) + " w=" + num(w) + " ob=" + num(ob) + " '" +
            utf8(message) + "'");
    }
    void xline(const QxGePoint3d& a, const QxGePoint3d& b) override { o.add("xline " + p(a) + p(b)); }
    void ray(const QxGePoint3d& a, const QxGePoint3d& b) override { o.add("ray " + p(a) + p(b)); }
    void ellipArc(const QxGeEllipArc3d& arc, const QxGePoint3d*, std::int32_t type) override
    {
      o.add("ellipse " + p(arc.center()) + v(arc.majorAxis()) + v(arc.minorAxis()) + " " + num(arc.majorRadius()) +
            " " + num(arc.minorRadius()) + " t=" + std::to_string(type));
    }
    void image(const QxGiImageBGRA32& img, const QxGePoint3d& origin, const QxGeVector3d& u, const QxGeVector3d& vv,
               std::int32_t mode) override
    {
      std::string text = "image " + std::to_string(img.width) + "x" + std::to_string(img.height) + p(origin) + v(u) +
                         v(vv) + " m=" + std::to_string(mode) + " px=";
      for (std::uint32_t i = 0; i < img.width * img.height * 4; ++i)
        text += std::to_string(img.pixels[i]) + ",";
      o.add(text);
    }
    void pushModelTransform(const QxGeMatrix3d& xform) override { o.add("push " + m(xform)); }
    void pushModelTransform(const QxGeVector3d& normal) override { o.add("pushn " + v(normal)); }
    void popModelTransform() override { o.add("pop"); }
    void pushClipBoundary(QxGiClipBoundary* b) override
    {
      std::string text = "clip " + v(b->normal) + p(b->origin) + " " + std::to_string(b->points.length()) + ":";
      for (std::uint32_t i = 0; i < b->points.length(); ++i)
        text += num(b->points[i].x) + "," + num(b->points[i].y) + ";";
      o.add(text + m(b->clipSpaceTransform) + m(b->inverseBlockTransform) + std::to_string(b->clippingFront) +
            std::to_string(b->clippingBack) + std::to_string(b->drawBoundary) + " " + num(b->frontClipZ) + " " +
            num(b->backClipZ));
    }
    void popClipBoundary() override { o.add("unclip"); }

  private:
    static std::string blocks(std::int32_t edges, std::int32_t faces, std::int32_t vertices, const QxGiEdgeData* e,
                              const QxGiFaceData* f, const QxGiVertexData* vd)
    {
      std::string text;
      if (e) {
        text += " E";
        for (std::int32_t i = 0; i < edges; ++i)
          text += "[" + (e->colors ? std::to_string(e->colors[i]) : "") + "/" +
                  (e->selectionMarkers ? std::to_string(e->selectionMarkers[i]) : "") + "/" +
                  (e->visibility ? std::to_string(e->visibility[i]) : "") + "/" +
                  (e->layerIds ? std::to_string(reinterpret_cast<std::uintptr_t>(e->layerIds[i])) : "") + "]";
      }
      if (f) {
        text += " F";
        for (std::int32_t i = 0; i < faces; ++i)
          text += "[" + (f->colors ? std::to_string(f->colors[i]) : "") + "/" +
                  (f->selectionMarkers ? std::to_string(f->selectionMarkers[i]) : "") + "/" +
                  (f->normals ? v(f->normals[i]) : "") + "/" + (f->visibility ? std::to_string(f->visibility[i]) : "") +
                  "]";
      }
      if (vd) {
        text += " V" + std::to_string(vd->orientationFlag);
        if (vd->normals)
          for (std::int32_t i = 0; i < vertices; ++i)
            text += v(vd->normals[i]);
      }
      return text;
    }
    VoRecordingDraw& o;
  };

  class Traits : public QxStaticRxObject<QxGiSubEntityTraits> {
  public:
    explicit Traits(VoRecordingDraw& owner) : o(owner) {}
    void setColor(std::uint16_t index) override
    {
      if (index <= 257)
        o.traits.color.setColorIndex(index);
    }
    void setTrueColor(const QxCmEntityColor& color) override { o.traits.color = color; }
    void setLayer(QxDbStub* id) override { o.traits.layer = id; }
    void setLineType(QxDbStub* id) override { o.traits.linetype = id; }
    void setSelectionMarker(std::int64_t marker) override { o.lines.push_back("marker " + std::to_string(marker)); }
    void setFillType(std::int32_t value) override { o.traits.fillType = value; }
    void setLineWeight(std::int32_t value) override { o.traits.lineWeight = value; }
    void setLineTypeScale(double value) override { o.traits.linetypeScale = value; }
    void setThickness(double value) override { o.traits.thickness = value; }
    void setPlotStyleName(std::int32_t type, QxDbStub* id) override
    {
      o.traits.plotStyleNameType = type;
      o.traits.plotStyleNameId = id;
    }
    void setMaterial(QxDbStub* id) override { o.traits.material = id; }
    void setMapper(const QxGiMapper* mapper) override
    {
      o.mapper = mapper ? std::make_unique<QxGiMapper>(*mapper) : nullptr;
    }
    void setTransparency(std::uint32_t value) override
    {
      o.traits.transparency = value;
      o.lines.push_back("transparency " + std::to_string(value));
    }
    std::int32_t fillType() const override { return o.traits.fillType; }

  private:
    VoRecordingDraw& o;
  };

  QxGiContext* context_ = nullptr;
  mutable Geometry geometry_;
  mutable Traits traits_;
};
