// The publishing half of a content build: from a directory of bundles to the update files the
// content server and the packaged application hold (files.txt, version.txt, sign.txt, the packed
// ".zip" copies and their signatures).
#pragma once

#include <string>

namespace crisp::content {

struct PublishRequest {
  std::string abDir;    // bundles and "ABManifest.abmanifest", as the bundle step wrote them
  std::string outDir;   // where the update files go
  std::string version;  // version text, e.g. "1.2.3"
  std::string keyPath;  // signing key file; empty for none
};

// False with the reason in `error` when publishing fails.
bool RunPublishStep(const PublishRequest& request, std::string* error);

}  // namespace crisp::content
