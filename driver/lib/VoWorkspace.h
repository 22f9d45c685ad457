// The workspace file: reference folders appended to the reference search
// path, some of them below a server folder.
#pragma once

namespace vo {

class ConversionParameters;

// Appends the folders the workspace file names to XrefPath. False when no
// file is named, it cannot be opened or its lines could not all be used.
bool ReadWorkspaceFile(ConversionParameters& parameters);

} // namespace vo
