// UTF-8 texts of the system to Qt's strings and back.
#pragma once

#include <QString>
#include <string>

namespace quendrik::ui {

inline QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// The property that carries a widget's control number.
inline constexpr const char* kControlProperty = "controlNumber";

}  // namespace quendrik::ui
