// nimbus storage: upload files into a bucket, download into a folder.
#include <array>
#include <string>

#include "examples/nimbus/tree.h"

namespace nimbus {

namespace {

// Bucket names end in "/", and a path may follow: no space after them.
Completions Buckets(const CompletionContext&) {
  // Directives are bits, so | joins two requests; the second keeps the shell from offering local
  // file names beside the buckets.
  return {{"backups/", "logs/", "media/"}, vo::cli::DirectiveNoSpace | vo::cli::DirectiveNoFileComp};
}

constinit vo::cli::TextFlag bucketFlag{"bucket", "b", "", "the bucket to upload into", {.valueCompleter = Buckets}};

constinit auto kUploadFlags = std::to_array<vo::cli::FlagSpec*>({&bucketFlag.spec});

// Only files with these extensions can be uploaded.
Completions UploadableFiles(const CompletionContext&) { return {{"json", "yaml"}, vo::cli::DirectiveFilterFileExt}; }

// The candidate list stays empty because the directive alone tells the shell to offer directories.
Completions Folders(const CompletionContext&) { return {{}, vo::cli::DirectiveFilterDirs}; }

// Builds all the lines first and writes them once, so the result of that one write is the
// command's result. Given `--bucket logs/ a.json b.yaml`, it prints "uploading a.json to logs/"
// and "uploading b.yaml to logs/".
MaybeError Upload(CommandSpec&, const Words& files, RunContext& context) {
  std::string text;
  for (std::string_view file : files) {
    text += "uploading ";
    text += file;
    text += " to ";
    text += bucketFlag.Value();
    text += '\n';
  }
  return Print(context, text);
}

MaybeError Download(CommandSpec&, const Words&, RunContext& context) { return Print(context, "downloading\n"); }

constinit CommandSpec uploadCmd{
    .use = "upload",
    .shortText = "Upload files",
    .argsRule = vo::cli::ArgsAtLeast(1),
    .argsCompleter = UploadableFiles,
    .action = Upload,
    .flags = {.defined = kUploadFlags},
};

constinit CommandSpec downloadCmd{
    .use = "download",
    .shortText = "Download into a folder",
    .argsRule = vo::cli::ArgsNone(),
    .argsCompleter = Folders,
    .action = Download,
};

// The pointers are not to const because a run links the commands it passes, which changes them.
constinit auto kStorageCommands = std::to_array<CommandSpec*>({&uploadCmd, &downloadCmd});

constexpr std::string_view kStorageAliases[] = {"st"};

}  // namespace

// Outside the unnamed namespace because kCommands in tree.cpp takes its address through tree.h.
constinit CommandSpec storageCmd{
    .use = "storage",
    .aliases = kStorageAliases,
    .shortText = "Manage storage",
    .subcommands = kStorageCommands,
};

}  // namespace nimbus
