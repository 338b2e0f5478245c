// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Self-voicing: the page speaks the program's words itself in a Russian voice, when asked for
// (F8 or the button), for pupils without a screen reader.

// Self-voicing, for pupils without a screen reader: off until the button or F8 turns it on;
// then each description is spoken by the browser in a Russian voice.
var voice = { on: false, chosen: null, asking: false };
var kVoiceKey = "F8";
var kRepeatKey = "F9";
var kKeysKey = "F1";
var kNoVoice = "Озвучивание невозможно: в этом браузере нет русского голоса.";
// Said by whatever voice there is, in its own language, besides the sentence above.
var kNoVoiceInEnglish = "This browser has no Russian voice: the lesson cannot be spoken.";

function russianVoice() {
  var synth = window.speechSynthesis;
  var voices = synth ? synth.getVoices() : [];
  for (var i = 0; i < voices.length; ++i) {
    if (/^ru([-_]|$)/i.test(voices[i].lang || "")) return voices[i];
  }
  return null;
}

function canSpeak() {
  return !!window.speechSynthesis && typeof SpeechSynthesisUtterance !== "undefined";
}

function utter(text, chosen, lang) {
  var utterance = new SpeechSynthesisUtterance(text);
  utterance.lang = lang;
  if (chosen !== null) {
    try {
      utterance.voice = chosen;
    } catch (e) {
      // a voice the engine did not list itself: the language alone chooses
    }
  }
  window.speechSynthesis.speak(utterance);
}

// `stale`: what is being spoken and queued is dropped first.
function speak(text, stale) {
  if (!canSpeak() || voice.chosen === null) return;
  if (stale) window.speechSynthesis.cancel();
  utter(text, voice.chosen, voice.chosen.lang || "ru-RU");
}

// Without a Russian voice the page says so aloud through the voice there is: the sentence in
// Russian for an engine that can still read it, and in the voice's language.
function sayNoVoice() {
  if (!canSpeak()) return;
  var voices = window.speechSynthesis.getVoices();
  if (voices.length === 0) return;
  var any = voices[0];
  for (var i = 0; i < voices.length; ++i) {
    if (voices[i]["default"]) any = voices[i];
  }
  window.speechSynthesis.cancel();
  utter(kNoVoice, null, "ru-RU");
  utter(kNoVoiceInEnglish, any, any.lang || "en");
}

function showVoice(state) {
  var button = document.getElementById("voice");
  var status = document.getElementById("voice-status");
  if (button !== null) button.setAttribute("aria-pressed", voice.on ? "true" : "false");
  if (status !== null) {
    status.textContent = state === "none" ? "Нет русского голоса" : "";
    status.hidden = state !== "none";
  }
  if (licenceShown || ended) placeLicence();  // the button's corner has grown or shrunk
}

// Turning it on needs the browser's voices, which some browsers list only a moment later.
function setVoice(on) {
  var synth = window.speechSynthesis;
  if (!on) {
    voice.on = false;
    voice.asking = false;
    if (synth) synth.cancel();
    showVoice("off");
    say("Озвучивание выключено.");
    return;
  }
  if (voice.on || voice.asking) return;
  var decide = function () {
    if (!voice.asking) return;
    voice.asking = false;
    voice.chosen = russianVoice();
    if (voice.chosen === null) {
      showVoice("none");
      addToRegion(kNoVoice);
      sayNoVoice();
      return;
    }
    voice.on = true;
    showVoice("on");
    say("Озвучивание включено.");
  };
  voice.asking = true;
  if (!synth || synth.getVoices().length > 0) {
    decide();
    return;
  }
  var listen = function () {
    synth.removeEventListener("voiceschanged", listen);
    decide();
  };
  synth.addEventListener("voiceschanged", listen);
  setTimeout(function () {
    synth.removeEventListener("voiceschanged", listen);
    decide();
  }, 2000);
}

function toggleVoice() { setVoice(!voice.on); }
