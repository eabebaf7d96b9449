// Errors as values: an operation returns either its value or an error, a text
// and the kind of failure it is.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace qv {

// What kind of failure an error is. Every error is made with its kind where
// it arises, and a caller for which another operation's failure means
// something else restates it (`fail(error.message(), kind)`). The Python
// boundary maps kinds to exception classes in one table (exception_class in
// errors.cpp); bindings never choose the class. An error left Unspecified is
// a fault of ours and raises InternalFault.
enum class ErrorKind {
  Unspecified,
  InvalidValue,   // a value the operation refuses (ValueError)
  Unsupported,    // an operation that does not exist for these inputs (RuntimeError)
  LayerFailure,   // the astrodynamics layer refused, with its text (RuntimeError)
  LayerData,      // the layer cannot use its data: a file or a state (SAALError)
  NoSolution,     // a computation that ends without a result, such as a fit (RuntimeError)
  Unclassified,   // a refusal its interface reports without a class of its own (Exception)
  FileAccess,     // a file that cannot be opened or read (OSError)
  InternalFault,  // a violated invariant of ours (InternalFault)
  // Malformed input (text, a file, an epoch in the wrong system) that the
  // interface reports as a fault: MalformedInputFault, both an InternalFault and
  // a ValueError, so that handlers of either catch it.
  MalformedInput,
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::Unspecified;
  // For FileAccess: the system's error number and the file, from which the
  // boundary picks the OSError subclass (FileNotFoundError, ...).
  int os_error = 0;
  std::string path;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}
  Result(Error error) : data_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(data_); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<T>(data_); }
  T& value() & { return std::get<T>(data_); }
  T&& value() && { return std::get<T>(std::move(data_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<Error>(data_); }
  const std::string& message() const { return error().message; }

 private:
  std::variant<T, Error> data_;
};

// Result of an operation that yields nothing but may fail.
struct Done {};
using Status = Result<Done>;
inline Status ok_status() { return Done{}; }

inline Error fail(std::string message, ErrorKind kind) {
  return Error{std::move(message), kind, 0, {}};
}

}  // namespace qv
