// Files replaced through a temporary file beside them.
#include "replaced_file.h"

#include <cerrno>

#include "exit_codes.h"
#include "platform.h"

// Links are followed before the read-only test and the choice of folder, so both concern the file
// that gets replaced. Messages keep the path as it was given.
ReplacedFile::ReplacedFile(const std::string& output, bool force, bool forceOption)
    : output_(output) {
    if (StatusOf(output).directory)
        throw ToolError(EXIT_OUTPUT, SystemError(output, "cannot write", EISDIR));
    target_ = FollowLinks(output);
    if (!force && IsReadOnly(target_))
        throw ToolError(EXIT_OUTPUT, output + ": is read-only; not replacing it" +
                                         (forceOption ? " (--force replaces it)" : ""));
    temporary_ = std::make_unique<TemporaryFile>(ParentFolder(target_), output);
}

// Defined here because the header only declares TemporaryFile, and unique_ptr needs the complete
// type to delete it.
ReplacedFile::~ReplacedFile() = default;

const std::string& ReplacedFile::Path() const { return temporary_->Path(); }

void ReplacedFile::Commit() {
    if (!temporary_->MoveTo(target_))
        throw ToolError(EXIT_OUTPUT, SystemError(output_, "cannot write", errno));
}
