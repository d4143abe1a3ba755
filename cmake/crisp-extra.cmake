# Graphics device (EGL + OpenGL ES 3), desktop window (SDL2) and text (FreeType + HarfBuzz).
target_link_libraries(crisp PUBLIC PkgConfig::EGL PkgConfig::GLESV2 PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::HARFBUZZ)
# Audio output (OpenAL Soft), used only inside the library: a game module never needs its headers.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(crisp PRIVATE PkgConfig::OPENAL)
