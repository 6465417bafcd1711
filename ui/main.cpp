// The desktop program's entry.
#include "ui/program.h"

int main(int argc, char** argv) { return quendrik::ui::RunProgram(argc, argv); }
