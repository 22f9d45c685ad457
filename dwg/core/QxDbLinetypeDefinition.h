// Linetype definitions of ".lin" files: a header line (an asterisk, the
// name, a comma and the description) and a pattern line (an alignment
// letter and dash lengths, with text or shape elements in brackets). The
// loader fills the definition from the header line; the parser turns the
// pattern line into a new linetype record.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/text/QxString.h"

// What the loader knows of one definition, with the element being read.
struct QxDbLinetypeDefinition {
  QxString name;
  QxString description;
  // The element: text of a text element or shape name of a shape element.
  QxString elementText;
  QxString shapeFileName;
  QxDbObjectId styleId;
  bool isShape = false;
  double offsetX = 0.0;
  double offsetY = 0.0;
  bool absoluteRotation = false;
  bool upright = false;
  double rotation = 0.0; // radians
  double scale = 1.0;
  bool inElement = false;

  // The element part back to its defaults.
  void resetElement();
};

// What happens when the linetype table already has a record of the name.
enum QxDbLinetypeDuplicateRule : int {
  kQxLinetypeKeepExisting = 1,
  kQxLinetypeOverwriteExisting = 2,
};

// Parses `patternLine` into a new record named after the definition and
// adds it to `linetypes`, creating shape-file text styles in `textStyles`
// where an element needs one. True when the record was added, merged
// (rule 2) or skipped (rule 1); false, adding nothing, for a line that is
// no valid definition. Any other rule lets the duplicate-name error
// escape. Both tables are released before returning.
bool qxDbParseLinetypeDefinition(QxDbLinetypeDefinition& definition, const QxString& patternLine,
                                 QxDbSymbolTablePtr linetypes, QxDbSymbolTablePtr textStyles, int duplicateRule);

// A field tokenizer over a comma-separated line.
struct QxDbLinetypeFieldReader {
  QxString text;
  int position = 0;
};

// Copies the text from the position to the next "," into `field` and moves
// past the ","; false. Without a further "," copies the rest, moves to the
// end and answers true (the last field).
bool qxDbNextLinetypeField(QxDbLinetypeFieldReader& reader, QxString& field);
