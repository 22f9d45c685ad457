#include "driver/lib/VoUsage.h"

#include <ostream>

namespace vo {

void printUsage(std::ostream& out)
{
  out << kUsageLine;
}

} // namespace vo
