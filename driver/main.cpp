// vo2023: converts one drawing into another format.
#include "driver/lib/VoProgram.h"

int main(int argc, char** argv)
{
  return vo::RunProgram(argc, argv);
}
