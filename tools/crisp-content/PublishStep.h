// The publishing step of the content tool: a folder of bundle files becomes what the launcher
// ships and what the content server serves.
//
//   OUT_DIR/server/StreamingAssets/AB/   serve OUT_DIR/server as the content server's base (`cdn`)
//     version.txt          the content version (compact JSON)
//     files.txt            name|md5|size per file, CR LF line ends
//     version.txt.sig      Ed25519 signatures, with a key only
//     files.txt.sig        (signs the build number with the list)
//     NAME.zip             every bundle (name containing ".ab", not the manifest), LZMA-packed
//     NAME                 every other file (the manifest, data), plain
//   OUT_DIR/packaged/AB/                 copy into the application's packaged data directory
//     sign.txt, version.txt, files.txt and every file plain
//
// Reproducible: the same input, version and key give the same bytes. The two output "AB"
// directories are emptied first; nothing else under OUT_DIR is touched.
#pragma once

#include <string>

// Global names: the bundle step's `build` command calls RunPublishStep as it is.
struct PublishRequest {
  std::string abDir;
  std::string outDir;
  std::string version;  // a JSON version object, or "MAJOR.MINOR.BUILD" / "MAJOR.MINOR.PATCH.BUILD"
  std::string keyPath;  // PEM Ed25519 private key; empty: unsigned lists
  int jobs = 0;         // parallel packers; 0: the processor count
};

bool RunPublishStep(const PublishRequest& request, std::string* error);

// `crisp-content publish AB_DIR OUT_DIR --version V [--key FILE] [--jobs N]`
int PublishCommand(int argc, char** argv);
// `crisp-content keygen PRIVATE_KEY_FILE [PUBLIC_KEY_FILE]`
int KeygenCommand(int argc, char** argv);
