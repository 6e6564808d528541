target_sources(kvcore PRIVATE settings.cpp themes.cpp)
