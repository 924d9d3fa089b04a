// JavaScript the game's C++ calls. SDL's Web Audio backend resumes its audio
// context on the first tap or key with autoResumeAudioContext, and hands the
// audio callback over with dynCall; both are Emscripten library functions
// that are only linked when something depends on them.
mergeInto(LibraryManager.library, {
  berm_web_audio_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  berm_web_audio_needs: function () {},
});
