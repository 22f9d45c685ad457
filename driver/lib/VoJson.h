// The JSON parameter file: its "General", "Blocks", "Layers" and
// "Variables" sections applied to the parameter set of a run.
#pragma once

namespace vo {

class ConversionParameters;

// Reads the document that `JsonParameters` holds or names and applies it.
void ReadJsonParameterFile(ConversionParameters& parameters);

} // namespace vo
