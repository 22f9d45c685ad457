// Parameters given as a name, a number and a value text applied to the
// parameter set, and the command line that hands them over.
#pragma once

#include <cstdint>

class QxString;

namespace vo {

class ConversionParameters;

// The argument being dispatched, without its leading option character.
QxString& CurrentArgument();

// Applies one parameter; names are compared ignoring case and a name that
// matches no row changes nothing.
void ParseParameter(ConversionParameters& parameters, QxString name, std::int16_t number,
                    QxString value);

// Reads the process arguments into the parameter set. Always returns 0.
int ParseCommandLine(ConversionParameters& parameters, int argc, char** argv);

// Ends a folder text with a separator ("/" when its last "/" comes after
// its last "\", otherwise "\"); trailing blanks and a closing quote go.
void EnsureTrailingSeparator(QxString& folder);

} // namespace vo
