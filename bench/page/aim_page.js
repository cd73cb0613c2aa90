// The number of games from the address (?games=N), and the figures to the
// console, where the benchmark's driver reads them.
'use strict';
var Module = {
  arguments: [new URLSearchParams(location.search).get('games') || '1000'],
  print: text => console.log(text),
  printErr: text => console.error(text),
};
