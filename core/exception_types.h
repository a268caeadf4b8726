// The error kinds framework code raises through Exceptions::Throw. Each carries its message; argument errors also
// name the offending parameter.
//
//   Exceptions::Throw(ArgumentNullException("propertyTree", "Property tree cannot be null"));
//   try { ... } catch (const ArgumentException& error) { Use(error.ParamName()); }
//   catch (const Exception& error) { Use(error.what()); }
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Mirvalen {

// Base of every framework error; what() is the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A caller passed a value the operation cannot take (also: a duplicate key).
class ArgumentException : public Exception {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : Exception(message), paramName(std::move(paramName))
    {
    }
    const std::string& ParamName() const { return paramName; }

private:
    std::string paramName;
};

class ArgumentNullException : public ArgumentException {
public:
    ArgumentNullException(std::string paramName, const std::string& message)
        : ArgumentException(message, std::move(paramName))
    {
    }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException(std::string paramName, const std::string& message)
        : ArgumentException(message, std::move(paramName))
    {
    }
};

// The object is not in a state that allows the call.
class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

// A value cannot be converted to the type asked for.
class InvalidCastException : public Exception {
public:
    using Exception::Exception;
};

class NotSupportedException : public Exception {
public:
    using Exception::Exception;
};

// An ordering met an item that depends on itself, directly or through others. The one type for every ordering of
// the framework (the generic topological sort and the services' start order), so a catch sees it whatever raised it.
class CyclicDependencyException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
};

} // namespace Mirvalen
