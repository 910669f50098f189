// The public whole-file services (<k207/Files.h>): the file layer's own, under the names a
// tool author includes.
#include <k207/Files.h>

#include "platform/FileSystem.h"

namespace k207 {

bool ReadFileBytes(TextView path, std::string &bytes) {
    return platform::ReadFileBytes(path, bytes);
}

bool ReadStandardInput(std::string &bytes) {
    return platform::ReadStandardInput(bytes);
}

bool WriteFileAtomic(TextView path, std::initializer_list<std::string_view> parts) {
    return platform::WriteFileAtomic(path, parts);
}

std::string LastFileError() {
    return platform::LastFileError();
}

} // namespace k207
