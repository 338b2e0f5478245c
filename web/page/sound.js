// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flights' sound cues (Web Audio), for whoever plays by ear: the house, the plane's engine,
// the closing clicks, the release, the bomb's whistle and the impact, each where it is on the
// picture from the left ear to the right.

// Sound cues of the flights, for whoever plays by ear: off until the button or F7 turns them
// on (a browser lets a page make sound only after a key or a click). Each sound stands where
// its thing is on the picture, from the left ear to the right. The house is a high bell, rung
// twice when a scene is drawn; the plane an engine that rises as it closes on the house; a
// click marks each 100 m closer (two over the house); the release is a low thud, the falling
// bomb a whistle that drops with it, the impact a crash, with a chord when it hit.
var sound = { on: false, context: null, engine: null, whistle: null };
var kSoundKey = "F7";
var kCueKinds = ["house", "plane", "closing", "release", "fall", "impact", "quiet"];

function setSound(on) {
  if (on === sound.on) return;
  if (on) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      say("Звук невозможен: этот браузер не воспроизводит звуки.");
      return;
    }
    if (sound.context === null) sound.context = new Context();
    if (sound.context.resume) quietly(sound.context.resume());
  } else {
    silence();
  }
  sound.on = on;
  var button = document.getElementById("sound");
  if (button !== null) button.setAttribute("aria-pressed", on ? "true" : "false");
  say(on ? "Звук включён." : "Звук выключен.");
}

function quietly(result) {
  if (result && result.catch) result.catch(function () {});
}

// Where a sound goes: to `pan` (-1 the left ear, 1 the right).
function placed(pan) {
  var ctx = sound.context;
  if (!ctx.createStereoPanner) return { input: ctx.destination, pan: null };
  var node = ctx.createStereoPanner();
  node.pan.setValueAtTime(pan, ctx.currentTime);
  node.connect(ctx.destination);
  return { input: node, pan: node.pan };
}

// A tone of `type` from `from` Hz to `to` Hz over `seconds`, fading out, at `pan`; `delay`
// seconds from now.
function tone(type, from, to, seconds, level, pan, delay) {
  var ctx = sound.context;
  var at = ctx.currentTime + (delay || 0);
  var oscillator = ctx.createOscillator();
  var gain = ctx.createGain();
  oscillator.type = type;
  oscillator.frequency.setValueAtTime(from, at);
  if (to !== from) oscillator.frequency.exponentialRampToValueAtTime(to, at + seconds);
  gain.gain.setValueAtTime(level, at);
  gain.gain.exponentialRampToValueAtTime(0.0001, at + seconds);
  oscillator.connect(gain);
  gain.connect(placed(pan).input);
  oscillator.start(at);
  oscillator.stop(at + seconds);
}

// A crash of noise at `pan`, the same every time.
function crash(pan) {
  var ctx = sound.context;
  var seconds = 0.6;
  var length = Math.max(1, Math.floor(ctx.sampleRate * seconds));
  var buffer = ctx.createBuffer(1, length, ctx.sampleRate);
  var data = buffer.getChannelData(0);
  var state = 12345;
  for (var i = 0; i < length; ++i) {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    data[i] = (state / 0x3fffffff - 1) * Math.pow(1 - i / length, 2);
  }
  var source = ctx.createBufferSource();
  var gain = ctx.createGain();
  source.buffer = buffer;
  gain.gain.setValueAtTime(0.5, ctx.currentTime);
  source.connect(gain);
  gain.connect(placed(pan).input);
  source.start(ctx.currentTime);
}

// A tone that lasts and follows what it stands for: { oscillator, gain, pan }.
function lasting(type, frequency, level, pan) {
  var ctx = sound.context;
  var oscillator = ctx.createOscillator();
  var gain = ctx.createGain();
  var place = placed(pan);
  oscillator.type = type;
  oscillator.frequency.setValueAtTime(frequency, ctx.currentTime);
  gain.gain.setValueAtTime(level, ctx.currentTime);
  oscillator.connect(gain);
  gain.connect(place.input);
  oscillator.start(ctx.currentTime);
  return { oscillator: oscillator, gain: gain, pan: place.pan };
}

function follow(tone, frequency, pan) {
  var now = sound.context.currentTime;
  if (tone.pan !== null) tone.pan.setTargetAtTime(pan, now, 0.01);
  tone.oscillator.frequency.setTargetAtTime(frequency, now, 0.01);
}

function stop(tone) {
  if (tone === null) return null;
  var now = sound.context.currentTime;
  tone.gain.gain.setTargetAtTime(0, now, 0.02);
  tone.oscillator.stop(now + 0.1);
  return null;
}

function silence() {
  if (sound.context === null) return;
  sound.engine = stop(sound.engine);
  sound.whistle = stop(sound.whistle);
}

// The engine's pitch: 880 Hz over the house, an octave lower 1500 m before it, an octave
// higher 1500 m beyond it (and no higher), 220 Hz from 3000 m before it on.
function enginePitch(metres) {
  return 880 * Math.pow(2, -Math.max(-1500, Math.min(3000, metres)) / 1500);
}

// A cue of the program's (web_cue): sounded while the sounds are on.
function cue(kind, pan, height, metres, hit) {
  if (ended || !sound.on || sound.context === null) return;
  switch (kCueKinds[kind]) {
    case "house":
      tone("sine", 1568, 1568, 0.25, 0.2, pan, 0);
      tone("sine", 1568, 1568, 0.25, 0.2, pan, 0.3);
      break;
    case "plane":
      if (sound.engine === null) {
        sound.engine = lasting("sawtooth", enginePitch(metres), 0.05, pan);
      } else {
        follow(sound.engine, enginePitch(metres), pan);
      }
      break;
    case "closing":
      tone("square", 2000, 2000, 0.03, 0.1, pan, 0);
      if (metres <= 0) tone("square", 2000, 2000, 0.03, 0.1, pan, 0.08);
      break;
    case "release":
      tone("sine", 220, 80, 0.25, 0.5, pan, 0);
      break;
    case "fall":
      if (sound.whistle === null) {
        sound.whistle = lasting("triangle", 400 + 1200 * height, 0.08, pan);
      } else {
        follow(sound.whistle, 400 + 1200 * height, pan);
      }
      break;
    case "impact":
      sound.whistle = stop(sound.whistle);
      crash(pan);
      if (hit) {
        tone("sine", 523, 523, 0.8, 0.15, pan, 0.1);
        tone("sine", 659, 659, 0.8, 0.15, pan, 0.1);
        tone("sine", 784, 784, 0.8, 0.15, pan, 0.1);
      }
      break;
    case "quiet":
      silence();
      break;
  }
}
