// The one place that knows the JSON library.
#include "driver/lib/VoJson.h"

#include "driver/lib/VoBlockEdits.h"
#include "driver/lib/VoJsonGeneral.h"
#include "driver/lib/VoMessages.h"
#include "driver/lib/VoOptions.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoPaths.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace vo {

namespace {

using Value = rapidjson::Value;

// Quotes still open at the end of the previous text read in this run.
bool insideSingleQuotes = false;
bool insideDoubleQuotes = false;

// Drops tabs and line breaks everywhere and blanks outside quotes.
void compact(std::string& text)
{
  std::size_t kept = 0;
  for (const char ch : text) {
    if (ch == '\t' || ch == '\n' || ch == '\r')
      continue;
    if (ch == '"')
      insideDoubleQuotes = !insideDoubleQuotes;
    else if (ch == '\'')
      insideSingleQuotes = !insideSingleQuotes;
    else if (ch == ' ' && !insideSingleQuotes && !insideDoubleQuotes)
      continue;
    text[kept++] = ch;
  }
  text.resize(kept);
}

// Each pair of backslashes becomes one.
void foldBackslashes(std::string& text)
{
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[kept++] = text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\')
      ++i;
  }
  text.resize(kept);
}

std::string textOf(const Value& value)
{
  return std::string(value.GetString(), value.GetStringLength());
}

void unexpectedDataType(const std::string& name)
{
  std::cout << "** Unexpected data type ** " << name << "\n" << std::flush;
}

void parseJsonGeneral(ConversionParameters& p, const Value& section)
{
  if (!section.IsObject())
    return;
  for (auto member = section.MemberBegin(); member != section.MemberEnd(); ++member) {
    const std::string key = textOf(member->name);
    const Value& v = member->value;
    JsonGeneralValue value;
    if (v.IsString()) {
      value.kind = JsonGeneralValue::Kind::Text;
      value.text = textOf(v);
    } else if (v.IsInt()) {
      value.kind = JsonGeneralValue::Kind::Integer;
      value.integer = v.GetInt();
    } else if (v.IsDouble()) {
      value.kind = JsonGeneralValue::Kind::Real;
      value.real = v.GetDouble();
    } else if (v.IsBool()) {
      value.kind = JsonGeneralValue::Kind::Boolean;
      value.boolean = v.GetBool();
    } else if (v.IsArray()) {
      value.kind = JsonGeneralValue::Kind::Array;
    } else {
      unexpectedDataType(key);
      continue;
    }
    ApplyJsonGeneralKey(p, key, value);
  }
}

void parseJsonVariables(const Value& section)
{
  if (!section.IsObject())
    return;
  for (auto member = section.MemberBegin(); member != section.MemberEnd(); ++member) {
    Variable variable;
    variable.name = textOf(member->name);
    const Value& v = member->value;
    if (v.IsString()) {
      variable.value = textOf(v);
    } else if (v.IsObject()) {
      for (auto part = v.MemberBegin(); part != v.MemberEnd(); ++part) {
        const std::string name = textOf(part->name);
        if (part->value.IsString()) {
          if (EqualsNoCase(name, "prefix"))
            variable.prefix = textOf(part->value);
          else if (EqualsNoCase(name, "value"))
            variable.value = textOf(part->value);
        } else if (part->value.IsDouble() || part->value.IsInt()) {
          variable.number = part->value.GetDouble();
        }
      }
    }
    StoreVariable(variable);
  }
}

// Layer lists by member name, first match wins.
struct LayerList {
  const char* name;
  const char* alias;
  QxString ConversionParameters::*list;
};

const LayerList kLayerLists[] = {
    {"LayersOff", "Off", &ConversionParameters::LayersOff},
    {"LayersOn", "On", &ConversionParameters::LayersOn},
    {"PartOff", nullptr, &ConversionParameters::PartOff},
    {"PartOn", nullptr, &ConversionParameters::PartOn},
    {"RoomLayer", "RL", &ConversionParameters::RLayers},
    {"TextLayer", "TL", &ConversionParameters::TLayers},
};

void parseJsonLayers(ConversionParameters& p, const Value& section)
{
  if (!section.IsObject())
    return;
  for (auto member = section.MemberBegin(); member != section.MemberEnd(); ++member) {
    const Value& v = member->value;
    std::string text;
    if (v.IsString()) {
      text = textOf(v);
    } else if (v.IsArray()) {
      bool first = true;
      for (const Value& element : v.GetArray()) {
        if (!element.IsString())
          continue;  // only layer names count
        if (!first)
          text += ';';
        text += textOf(element);
        first = false;
      }
    } else {
      continue;
    }
    const std::string name = textOf(member->name);
    for (const LayerList& list : kLayerLists) {
      if (EqualsNoCase(name, list.name) || (list.alias && EqualsNoCase(name, list.alias))) {
        p.*list.list = FromUtf8(text);
        break;
      }
    }
  }
}

void parseJsonAttributes(BlockAttributeEditStore& edits, const std::string& blockName,
                         const std::string& handle, const Value& attributes)
{
  if (!attributes.IsObject())
    return;
  for (auto attribute = attributes.MemberBegin(); attribute != attributes.MemberEnd();
       ++attribute) {
    std::string tag;
    std::string value;
    const Value& v = attribute->value;
    if (v.IsObject()) {
      for (auto part = v.MemberBegin(); part != v.MemberEnd(); ++part) {
        if (!part->value.IsString())
          continue;
        const std::string name = textOf(part->name);
        if (EqualsNoCase(name, "tag"))
          tag = textOf(part->value);
        else if (EqualsNoCase(name, "value"))
          value = textOf(part->value);
      }
    } else if (v.IsString()) {
      tag = textOf(attribute->name);
      value = textOf(v);
    } else {
      continue;
    }
    if (!tag.empty() && !value.empty())
      AddBlockAttribute(edits, blockName, handle, tag, value);
  }
}

void parseJsonBlocks(BlockAttributeEditStore& edits, const Value& entry)
{
  if (!entry.IsObject())
    return;
  std::string blockName;
  std::string handle;
  for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member) {
    const std::string name = textOf(member->name);
    const Value& v = member->value;
    if (EqualsNoCase(name, "Blockname")) {
      if (v.IsString())
        blockName = textOf(v);
    } else if (EqualsNoCase(name, "Handle")) {
      if (v.IsString())
        handle = textOf(v);
    } else if (EqualsNoCase(name, "Attributes") && !blockName.empty()) {
      parseJsonAttributes(edits, blockName, handle, v);
    }
  }
}

void parseJsonBlocksSection(BlockAttributeEditStore& edits, const Value& section)
{
  if (!section.IsObject())
    return;
  for (auto entry = section.MemberBegin(); entry != section.MemberEnd(); ++entry)
    parseJsonBlocks(edits, entry->value);
}

enum class Section { General, Blocks, Layers, Variables };

struct SectionName {
  const char* name;
  Section section;
};

constexpr SectionName kSections[] = {
    {"General", Section::General},
    {"Blocks", Section::Blocks},
    {"Layers", Section::Layers},
    {"Variables", Section::Variables},
};

void applySection(ConversionParameters& p, Section section, const Value& value)
{
  switch (section) {
  case Section::General: parseJsonGeneral(p, value); break;
  case Section::Blocks: parseJsonBlocksSection(p.BlockAttributeEdits, value); break;
  case Section::Layers: parseJsonLayers(p, value); break;
  case Section::Variables: parseJsonVariables(value); break;
  }
}

} // namespace

void ReadJsonParameterFile(ConversionParameters& p)
{
  if (p.JsonParameters.empty())
    return;
  std::string text;
  const char first = p.JsonParameters[0];
  if (first != '[' && first != '{' && OsEntryKind(p.JsonParameters) == OsEntry::File)
    ReadWholeFile(p.JsonParameters, text);
  if (text.empty())
    text = p.JsonParameters;  // no file of that name: the value is the document
  // The document ends at its first zero; a file read always has one.
  text.resize(std::min(text.size(), text.find('\0')));
  if (text.empty()) {
    ShowMessage("Empty JSON Object");
    return;
  }
  compact(text);
  foldBackslashes(text);

  rapidjson::Document document;
  document.Parse(text.c_str());
  if (document.HasParseError()) {
    // The document is ignored; say so rather than run with settings the
    // user believes were given.
    ShowMessage("Invalid JSON Parameters Ignored", std::string(rapidjson::GetParseError_En(document.GetParseError())));
    return;
  }

  if (document.IsObject()) {
    for (const SectionName& s : kSections) {
      const auto member = document.FindMember(s.name);
      if (member != document.MemberEnd())
        applySection(p, s.section, member->value);
    }
  } else if (document.IsArray()) {
    for (const Value& element : document.GetArray()) {
      if (!element.IsObject())
        continue;
      for (auto member = element.MemberBegin(); member != element.MemberEnd(); ++member) {
        const std::string name = textOf(member->name);
        bool known = false;
        for (const SectionName& s : kSections) {
          if (EqualsNoCase(name, s.name)) {
            applySection(p, s.section, member->value);
            known = true;
            break;
          }
        }
        if (!known)
          unexpectedDataType(name);
      }
    }
  }
}

} // namespace vo
