#include "driver/lib/VoParameters.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoText.h"

#include <algorithm>
#include <cstdlib>

namespace vo {

bool CleanSwitch = false;
bool T2MSwitch = false;
bool EfrSwitch = false;
bool UnicodeFileNameSwitch = false;
bool LineWeightTextSwitch = false;
std::string TextLayerTag;
std::string TextLayerPostfix;

ConversionParameters::ConversionParameters()
{
  SetParameterDefaults(*this);
}

ConversionParameters::~ConversionParameters() = default;

void SetParameterDefaults(ConversionParameters& p)
{
#define VO_PARAM(type, name, value, reset) \
  if (reset)                               \
    p.name = value;
#define VO_TEXT_PARAM(name, value, reset) \
  if (reset)                              \
    p.name = QxString(value);
#define VO_NARROW_PARAM(name) p.name.clear();
#include "driver/lib/VoParameters.def"
#undef VO_PARAM
#undef VO_TEXT_PARAM
#undef VO_NARROW_PARAM
  p.DecimalComma = std::strtod("0.1", nullptr) == 0.0;
  SetDebugSwitch(false);
  CleanSwitch = false;
  EfrSwitch = false;
  UnicodeFileNameSwitch = false;
  TextLayerTag.clear();
  TextLayerPostfix = "_Dupe_%DCNT";
}

#define VO_DEFINE_TRACED_GETTER(name)                        \
  QxString ConversionParameters::Get##name() const           \
  {                                                          \
    ShowVerbose("Get" #name, name);                          \
    return name;                                             \
  }
VO_TRACED_GETTERS(VO_DEFINE_TRACED_GETTER)
#undef VO_DEFINE_TRACED_GETTER

#define VO_DEFINE_GETTER(name) \
  QxString ConversionParameters::Get##name() const { return name; }
VO_QUIET_GETTERS(VO_DEFINE_GETTER)
#undef VO_DEFINE_GETTER

#define VO_DEFINE_NARROW_GETTER(name) \
  std::string ConversionParameters::Get##name() const { return name; }
VO_NARROW_GETTERS(VO_DEFINE_NARROW_GETTER)
#undef VO_DEFINE_NARROW_GETTER

#define VO_DEFINE_EMPTY_TEST(name) \
  bool ConversionParameters::IsEmpty##name() const { return name.isEmpty(); }
VO_EMPTY_TESTS(VO_DEFINE_EMPTY_TEST)
#undef VO_DEFINE_EMPTY_TEST

QxString ConversionParameters::GetCompareFile() const
{
  return CompareFile;
}

void ConversionParameters::SetCompareFile(const QxString& name)
{
  CompareFile = name;
}

double ConversionParameters::TextToDouble(const QxString& text) const
{
  return TextToDouble(ToUtf8(text));
}

double ConversionParameters::TextToDouble(const std::string& text) const
{
  std::string number = text;
  if (DecimalComma)
    std::replace(number.begin(), number.end(), '.', ',');
  return std::strtod(number.c_str(), nullptr);
}

} // namespace vo
