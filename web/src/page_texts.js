// The page's own messages in Italian and in English, and the switch between
// the two languages: <html data-language> shows the one and hides the other;
// the choices the page keeps for the next visit.
const LANGUAGE = 'vortano.language';

const MESSAGES = {
  loading: () => ['Caricamento…', 'Loading…'],
  ended: () => ['Il programma è terminato: Invio per ricominciare', 'The program has ended: Enter to start again'],
  endedWithStatus: ({ status }) => [
    `Il programma è terminato (stato ${status}): Invio per ricominciare`,
    `The program has ended (status ${status}): Enter to start again`,
  ],
  failed: ({ error }) => [
    `Il programma si è fermato per un errore: ${error}. Invio per ricominciare`,
    `The program stopped on an error: ${error}. Enter to start again`,
  ],
  loadFailed: ({ error }) => [`Impossibile caricare il programma: ${error}`, `The program cannot be loaded: ${error}`],
  screenReader: () => ['Lettore di schermo', 'Screen reader'],
};

// A message ({key, ...values}) as one element per language.
export function texts(message, messages = MESSAGES) {
  return bilingual(...messages[message.key](message));
}

// The Italian and the English text, one element each.
export function bilingual(...both) {
  return both.map((text, i) => {
    const span = document.createElement('span');
    span.lang = i === 0 ? 'it' : 'en';
    span.textContent = text;
    return span;
  });
}

// A choice of the page's kept for the next visit, where the browser keeps
// anything (private windows may keep nothing).
export function storedChoice(name, fallback) {
  try {
    return localStorage.getItem(name) ?? fallback;
  } catch {
    return fallback;
  }
}

export function keepChoice(name, value) {
  try {
    localStorage.setItem(name, value);
  } catch {
    // Kept for this page only.
  }
}

// The language kept from the last visit; where none is kept, the first of
// the browser's languages the page has (English where it has none of them).
export function storedLanguage() {
  const kept = storedChoice(LANGUAGE, null);
  if (kept === 'it' || kept === 'en') return kept;
  const browsers = navigator.languages?.length ? navigator.languages : [navigator.language ?? ''];
  const known = browsers.map((tag) => tag.toLowerCase().split('-')[0]).find((tag) => tag === 'it' || tag === 'en');
  return known ?? 'en';
}

// Shows the page in a language: its texts, and its title where the
// <title> has one per language (data-it, data-en).
export function setLanguage(language) {
  const root = document.documentElement;
  root.lang = language;
  root.dataset.language = language;
  const title = document.querySelector('title');
  if (title?.dataset[language]) document.title = title.dataset[language];
}

// The language the user chose at the switch, kept for the next visit.
export function chooseLanguage(language) {
  setLanguage(language);
  keepChoice(LANGUAGE, language);
}
