#include "driver/lib/VoHelp.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

namespace vo {

const ParameterHelpRow ParameterHelpTable[] = {
#define VO_HELP_ROW(name, flag, description) {name, flag, description},
#include "driver/lib/VoHelpTable.def"
#undef VO_HELP_ROW
};

const std::size_t ParameterHelpRowCount = std::size(ParameterHelpTable);

namespace {

constexpr std::size_t kNameWidth = 19;
const std::string kIndent(24, ' ');
const std::string kRule(75, '=');

void printRow(std::ostream& out, const ParameterHelpRow& row)
{
  if (row.name[0] == '\0') {
    const std::string title = row.description;
    out << std::endl;
    out << kIndent << title << std::endl;
    out << kIndent << std::string(std::min<std::size_t>(title.size(), 78), '-') << std::endl;
    return;
  }
  std::string name = row.name;
  for (char& ch : name)
    ch = char(std::toupper(static_cast<unsigned char>(ch)));
  if (name.size() < kNameWidth)
    name.resize(kNameWidth, ' ');
  else
    name += "  ";
  out << name << row.flag << "  " << row.description << std::endl;
}

} // namespace

namespace {
bool helpPrinted = false;
}

bool ParameterHelpPrinted()
{
  return helpPrinted;
}

void PrintParameterHelp()
{
  helpPrinted = true;
  std::ostream& out = std::cout;
  out << kIndent << "Parameters" << std::endl;
  out << kRule << std::endl;
  for (const ParameterHelpRow& row : ParameterHelpTable) {
    printRow(out, row);
    if (std::string(row.name) == "Z") {
      out << std::endl << std::endl;
      break;
    }
  }
  static const char* const kNotices[] = {
      "",
      "                            License Notices",
      "===========================================================================",
      "This software uses the FreeImage open source image library for image",
      "manipulation.",
      "The version of FreeImage in use is 3.18.0.",
      "The source code of FreeImage can be downloaded from",
      "https://freeimage.sourceforge.io/download.html",
      "FreeImage is distributed under the FreeImage Public License",
      "(https://spdx.org/licenses/FreeImage.html); otherwise you are bound by the license of this product.",
      "",
      "Portions of this software are copyright (c) 2008-2018 The FreeType Project",
      "(www.freetype.org). All rights reserved.",
      "===========================================================================",
      "",
  };
  for (const char* line : kNotices)
    out << line << std::endl;
}

} // namespace vo
