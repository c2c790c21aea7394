#include "library/bookoptionsfromconf.h"

#include "config/vexaconf.h"

BookOptions bookOptionsFrom(const VexaConf& conf) {
    BookOptions options;
    options.maxHits = conf.maxHits;
    options.keywordMaxHits = conf.keywordMaxHits;
    options.multiMaxHits = conf.multiMaxHits;
    options.useSubSupFont = conf.useSubSupFont;
    options.maxContentLength = conf.maxContentLength;
    options.imageScale = conf.imageScale;
    options.imageSizeLimitMode = conf.imageSizeLimitMode;
    options.maxImageWidth = conf.maxImageWidth;
    options.maxImageHeight = conf.maxImageHeight;
    options.movieCommand = conf.movieCommand;
    options.useGaijiMaps = conf.useGaijiMaps;
    return options;
}
