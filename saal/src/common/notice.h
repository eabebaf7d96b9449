// Notices for the caller's log (see SetNoticeSink in saal.h).
#pragma once

#include <string>

namespace saal::detail {

// Hands `text` to the installed sink, if any.
void notice(const std::string& text);

}  // namespace saal::detail
