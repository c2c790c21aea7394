# Sound playback and the MS ADPCM decoder.
quorl_add_test(tst_soundformat SOURCES tst_soundformat.cpp soundfixtures.h LIBS quorl_media)
quorl_add_test(tst_soundplay SOURCES tst_soundplay.cpp soundfixtures.h LIBS quorl_media)
