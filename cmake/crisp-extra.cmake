# Graphics device (EGL + OpenGL ES 3), desktop window (SDL2) and text (FreeType + HarfBuzz).
target_link_libraries(crisp PUBLIC PkgConfig::EGL PkgConfig::GLESV2 PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::HARFBUZZ)
