// ContentError and ContentLoadError: what is wrong in a content file, named by the file and the JSON path of the
// offending value, and the exception that fails a load with every error found in it.
//
//   // given: Content::ContentLoader& loader;
//   try { loader.LoadTemplate("Templates/car.json"); }
//   catch (const Content::ContentLoadError& e) { for (auto& error : e.Errors()) Log::Error(error.ToString()); }
//   // "Templates/car.json: $.components[1].mass: expected a Single, got \"heavy\""
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Mirvalen::Content {

struct ContentError {
    std::string file;    // asset path of the file
    std::string path;    // JSON path inside it, "$" for the document
    std::string message;

    std::string ToString() const { return file + ": " + path + ": " + message; }
};

class ContentLoadError : public std::runtime_error {
public:
    explicit ContentLoadError(std::vector<ContentError> errors);
    const std::vector<ContentError>& Errors() const { return errors; }

private:
    std::vector<ContentError> errors;
};

} // namespace Mirvalen::Content
