#include "ui/about_box.h"

namespace quendrik::ui {

void RunAboutBox(Desktop&) {}

}  // namespace quendrik::ui
