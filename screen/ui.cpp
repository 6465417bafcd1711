#include "screen/ui.h"

namespace quendrik {

// Without a screen every question is answered "No" and OK boxes "Ok".
Answer UserInterface::ShowMessage(const std::string& /*text*/, MessageKind kind) {
  switch (kind) {
    case MessageKind::Question:
    case MessageKind::QuestionWithCancel:
      return Answer::No;
    default:
      return Answer::Ok;
  }
}

// Without a screen no file is chosen.
std::optional<std::string> UserInterface::AskSaveFileName(const std::string&, const std::string&,
                                                          const std::string&, const std::string&) {
  return std::nullopt;
}

// Without a screen no file is chosen.
std::optional<std::string> UserInterface::AskOpenFileName(const std::string&, const std::string&,
                                                          const std::string&, const std::string&) {
  return std::nullopt;
}

}  // namespace quendrik
